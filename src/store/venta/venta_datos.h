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

// Adds to a sale's statements the writing of a new key of this terminal's,
// and returns how to find the sale by it after a COMMIT without answer.
// The last statement of `pasos` must be the one that returns the ticket
// number: the key's look-up returns it in its place.
Comprobante guardar_clave_de_venta(std::vector<Paso>& pasos);

// All the statements in one transaction through the order screen's query
// routine ("Error: " on standard output when a statement fails). Throws
// ErrorBD when the file cannot be opened at all. A table's sale goes
// through only while the table's stored lines are still the ones the screen
// loaded: another program instance may have parked more lines on it, which
// would be deleted without being charged, or charged it already. On success
// the one row holds the sale's ticket number; a server lost at the COMMIT
// is asked whether the sale landed, and the error says when it did not.
Resultado registrar_venta(const std::string& db_path, const Venta& venta, int espera_ms = ESPERA_CONSULTA_MS);
