#pragma once
// Moving a café from its SQLite file to a PostgreSQL server: every table
// copied in one transaction on the server, then counted and summed on both
// sides before it is committed.

#include <functional>
#include <string>
#include <vector>

#include "store/motor/conexion.h"

// What one table brought over.
struct TablaCopiada {
    std::string nombre;
    long long filas = 0;
};

// Copies every table of the SQLite file `archivo` into the server that
// `servidor` names (a database path starting with "postgresql:"). Both are
// first set up by `preparar`, the program's schema set-up, so the file is
// brought up to date as the program would; the server's tables must all be
// empty: a database that holds any row is refused and left as it was. The
// copy is one transaction: rows, counters and the id sequences (never below
// an id the file ever gave out) land together, and only after every table's
// row count and the sums of its money columns agree on both sides. Failures
// throw std::runtime_error in Spanish, naming the table; nothing is left half
// copied.
std::vector<TablaCopiada> copiar_a_postgresql(const std::string& archivo, const std::string& servidor,
                                              const std::function<void(Conexion&)>& preparar);
