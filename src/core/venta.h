#pragma once
// A sale as the database records it: one payment, one sales count per order
// line and, for a table order, the table set free. The statements of a sale
// are written together or not at all, so a retry after a failure cannot
// record the payment or the counts twice.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/pedido.h"
#include "store.h"

struct Venta {
    std::string tipo;                    // the payment method word
    double monto = 0.0;                  // after the discount
    std::string fecha;                   // "%Y-%m-%d %H:%M:%S"
    std::vector<std::string> productos;  // one name per order line, in order
    std::optional<std::string> mesa;     // the table to set free, if any
    // The table's stored lines as the screen loaded them (its locked lines).
    std::vector<LineaPedido> guardadas;
};

// The subtotal is summed in line order, locked lines included; the amount
// is subtotal × (1 − descuento / 100). Throws std::runtime_error when that
// amount is not a finite number.
Venta armar_venta(const std::vector<LineaPedido>& lineas, int descuento, const std::string& metodo,
                  const std::tm& momento, const std::optional<std::string>& mesa);

// The payment row, one counter update per line, and the freeing of the
// table (its stored lines deleted, the row back to free, no discount, no
// observation).
std::vector<Paso> pasos_de_venta(const Venta& venta);

// All the statements in one transaction through the order screen's query
// routine ("Error: " on standard output when a statement fails). Throws
// ErrorBD when the file cannot be opened at all. A table's sale goes
// through only while the table's stored lines are still the ones the screen
// loaded: another program instance may have parked more lines on it, which
// would be deleted without being charged, or charged it already.
Resultado registrar_venta(const std::string& db_path, const Venta& venta, int espera_ms = ESPERA_CONSULTA_MS);
