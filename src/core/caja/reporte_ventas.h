#pragma once
// Sales over a period of days: the figures the reports window, its PDF and
// the accountant's files show, all in whole cents, and the report's layout.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/documentos/diseno.h"

// Whole days, "%Y-%m-%d", both included.
struct Periodo {
    std::string desde;
    std::string hasta;
};

// One row of a breakdown: a product, a category, an account or a method,
// the lines or tickets it counts and their amount.
struct FilaTotal {
    std::string nombre;
    long long cantidad = 0;
    long long centavos = 0;
};

struct HoraVentas {
    long long tickets = 0;
    long long centavos = 0;
};

// A day with payments recorded before sales were kept line by line: how
// many, their amount as each was shown, and the same by payment method.
struct DiaSinDetalle {
    std::string dia;
    long long pagos = 0;
    long long centavos = 0;
    std::vector<FilaTotal> por_metodo;  // in method order
};

// How the report, its PDF and the accountant's files name those payments.
constexpr const char* SIN_DETALLE = "Pagos sin detalle por línea";

// Adds one such payment (its day, method and stored amount) to the days,
// given in order of day then method. Throws std::overflow_error with a
// Spanish reason when the amount or a sum cannot be counted in cents.
void sumar_pago_sin_detalle(std::vector<DiaSinDetalle>& dias, const std::string& dia, const std::string& metodo,
                            double monto);

struct ReporteVentas {
    std::vector<FilaTotal> por_producto;  // most sold amount first
    std::vector<FilaTotal> por_categoria;
    std::array<HoraVentas, 24> por_hora{};
    std::vector<FilaTotal> por_cuenta;
    std::vector<FilaTotal> por_metodo;
    long long tickets = 0;
    long long subtotal_centavos = 0;
    long long total_centavos = 0;
    std::vector<DiaSinDetalle> sin_detalle;
    // Sent lines cancelled in the period, by reason: how many and the
    // prices they had.
    std::vector<FilaTotal> anulaciones;

    long long descuentos_centavos() const { return subtotal_centavos - total_centavos; }
    // The payments of the days without detail, together.
    long long sin_detalle_centavos() const;
    // What the period took: its tickets and its payments without detail.
    long long total_general() const;
    // Every reason together.
    FilaTotal total_anulaciones() const;
    // The tickets' total over their number, rounded to the cent; nothing
    // without tickets.
    std::optional<long long> ticket_promedio() const;
};

struct TicketVenta {
    long long numero = 0;
    std::string fecha;  // "%Y-%m-%d %H:%M:%S"
    std::optional<std::string> mesa;
    std::string cliente;
    std::string cuenta;
    std::string metodo;
    long long subtotal_centavos = 0;
    int descuento = 0;
    long long total_centavos = 0;
};

struct LineaVendida {
    long long numero = 0;  // the ticket's
    std::string producto;
    std::string categoria;  // empty when the product had none
    long long precio_centavos = 0;
    long long importe_centavos = 0;
    // On an equal share's ticket: share `cuota` of `cuotas`; both 0
    // otherwise.
    int cuota = 0;
    int cuotas = 0;
};

// An equal share's ticket lists every line at its full price but charges
// its share: the lines' prices become their part of the ticket's subtotal
// (by largest remainder), so that they add up to it. Other tickets' lines
// are left as they are. `lineas` are one ticket's.
void precios_de_cuota(std::vector<LineaVendida>& lineas, long long subtotal_centavos);

// "cuota 1 de 3" for a line of an equal share, empty otherwise.
std::string marca_cuota(const LineaVendida& l);

struct CierreZ {
    long long numero = 0;
    std::string fecha;
    std::optional<long long> primer_ticket;
    std::optional<long long> ultimo_ticket;
};

// "Cierre Z N° 7 — Tickets 120 a 164", or "Cierre Z N° 7 — sin tickets numerados" when
// the day kept no ticket.
std::string texto_cierre_z(const CierreZ& z);

// Why a period cannot be reported (Hasta before Desde, a day that is no
// date), or nothing.
std::optional<std::string> periodo_invalido(const Periodo& p);
// More than 366 days: the window asks before reading so much.
bool periodo_largo(const Periodo& p);

// "Sin categoría" for a product that had none.
std::string nombre_categoria(const std::string& categoria);

// The report as an A4 document, with the sales by hour and the ten most sold
// products as bar charts.
Diseno disenar_reporte_ventas(const Periodo& periodo, const ReporteVentas& r);
