#pragma once
// What a main window does with the database before it shows anything.

#include <string>

#include "store/store.h"

// Opens the database on a connection of its own, that waits espera_ms for
// another instance's lock, and brings its tables up to date
// (crear_y_actualizar_tablas). Failures reach the caller as ErrorBD.
void preparar_tablas(const std::string& db_path, int espera_ms = ESPERA_CONEXION_MS);
