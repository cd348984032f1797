#pragma once
// Rules of splitting a table's bill: the shares of an equal split in cents,
// the check of a split by lines, and what each part charges.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/documentos/documento_pedido.h"
#include "core/venta/pedido.h"
#include "core/venta/venta.h"

// A stored line of a table with the part it belongs to: 1 … partes in a
// split by lines, 0 in an equal split, none when the bill is not split or
// the line came after the split.
struct LineaMesa {
    long long id = 0;
    std::string producto;
    double precio = 0.0;
    std::optional<int> parte;
    bool operator==(const LineaMesa&) const = default;
};

// One part of a table's split: what it is charged, and the ticket number
// once it is paid. A paid part keeps what it was charged; the others follow
// the lines that remain (see partes_vigentes).
struct ParteCuenta {
    int parte = 0;
    int partes = 0;
    bool iguales = false;
    long long total_centavos = 0;
    std::optional<long long> numero;
    bool operator==(const ParteCuenta&) const = default;
};

// A table as the waiter saw it: its row, its stored lines in the order they
// were parked and its split, if any.
struct CuentaMesa {
    std::string estado;
    int descuento = 0;
    std::string observacion;
    std::vector<LineaMesa> lineas;
    std::vector<ParteCuenta> division;
    bool operator==(const CuentaMesa&) const = default;
};

// A bill is split into 2 to MAXIMO_PARTES parts.
constexpr int MINIMO_PARTES = 2;
constexpr int MAXIMO_PARTES = 20;

// What the order's lines cost after the discount, in cents, as its sale
// would charge it. Throws std::runtime_error when it cannot be counted.
long long total_en_centavos(const std::vector<LineaPedido>& lineas, int descuento);

// The total in `partes` equal shares: the first (total mod partes) shares
// carry one cent more, so they add up to the total. Throws
// std::runtime_error with the reason, in Spanish, for a number of parts out
// of range or a share that would be zero or less.
std::vector<long long> cuotas_iguales(long long total_centavos, int partes);

// The reason, in Spanish, why a split by lines cannot be stored: a line
// without a part, a part outside 1 … partes, or a part without lines.
// `parte_de_linea` gives each line's part (0 for none).
std::optional<std::string> revisar_partes(const std::vector<int>& parte_de_linea, int partes);

// The parts as the table stands now. Paid parts keep what they were
// charged. In a split by lines, an unpaid part left without lines is gone,
// and the others share the table's total as shown (its lines at its
// discount) plus `saldo` by largest remainder of their subtotals, so they
// add up to it to the cent. Equal shares share the table's total less what
// the paid shares were charged, the first ones a cent more. A share is
// never below zero.
std::vector<ParteCuenta> partes_vigentes(const std::vector<LineaMesa>& lineas, int descuento,
                                         const std::vector<ParteCuenta>& division, long long saldo);

// What the other unpaid parts of a split by lines are charged beyond the
// table's total as shown once `parte` is paid and its lines are gone: the
// cents the parts paid so far took from (or left to) the rounding of the
// lines that remain. It goes with the split until it is paid or stored anew.
long long saldo_tras_cobrar(const CuentaMesa& cuenta, int parte);

// The one line an equal share's ticket lists: "Parte 1 de 3 (partes
// iguales)" at the share's amount, which already carries the discount.
LineaDocumento linea_de_cuota(int parte, int partes, long long centavos);

// The lines a part charges: its own in a split by lines, every line in an
// equal split.
std::vector<LineaPedido> lineas_de_parte(const CuentaMesa& cuenta, int parte);

// The sale of one part of the table `mesa`: its lines, the table's
// discount, the part's amount. The sales count of each product moves once:
// with its part in a split by lines, with the last share paid in an equal
// split. Throws std::out_of_range for a part the split does not have.
Venta venta_de_parte(const CuentaMesa& cuenta, int parte, const std::string& metodo, const std::tm& momento,
                     const std::string& mesa);

// True when every other part of the split is paid.
bool es_ultima_parte(const CuentaMesa& cuenta, int parte);
