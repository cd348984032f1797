#pragma once
// Recording a sale: its statements are written together or not at all, so a
// retry after a failure cannot record the payment or the counts twice.

#include <vector>

#include "core/venta/venta.h"
#include "store/consulta.h"

// The payment row, one counter update per line, and the freeing of the
// table (its stored lines deleted, the row back to free, no discount, no
// observation).
std::vector<Paso> pasos_de_venta(const Venta& venta);

// All the statements in one transaction through the order screen's query
// routine ("Error: " on standard output when a statement fails). Throws
// ErrorBD when the file cannot be opened at all. A table's sale goes
// through only while the table's stored lines are still the ones the screen
// loaded: another program instance may have parked more lines on it, which
// would be deleted without being charged, or charged it already. On success
// the one row holds the sale's ticket number.
Resultado registrar_venta(const std::string& db_path, const Venta& venta, int espera_ms = ESPERA_CONSULTA_MS);
