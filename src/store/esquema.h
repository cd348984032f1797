#pragma once
// The schema set-up: every table the program uses, created when missing and
// brought up to date on a database from an earlier version, on either
// engine.

#include <string>

#include "store/motor/conexion.h"

// Creates the seven tables when missing and adds the later columns, the
// substring index over product names, then the cash count's own tables and
// the sales detail's (tickets, their lines, the numbering counters, the
// closings' Z numbers), and the comandas' tables. On a database that an
// earlier run already brought up to date it only reads its stamp, and takes
// no write lock. On a server the same tables get the server's types; a
// database not created with the C locale and UTF-8 is refused with ErrorBD,
// since its names would sort and fold otherwise.
void crear_y_actualizar_tablas(Conexion& c);

// What a main window does with the database before it shows anything: opens
// it on a connection of its own, that waits espera_ms for another
// instance's lock, and brings its tables up to date. Failures reach the
// caller as ErrorBD.
void preparar_tablas(const std::string& db_path, int espera_ms = ESPERA_CONEXION_MS);
