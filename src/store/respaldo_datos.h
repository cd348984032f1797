#pragma once
// Backups of the database file: a copy made with SQLite's online backup API,
// checked, and put in place under its final name only once it is whole; the
// rotation that keeps the newest ones; and the advice on which one to put
// back when the file is damaged.

#include <ctime>
#include <exception>
#include <string>

#include "store/cierre_datos.h"

// True only for a name of exactly the form "sistema_YYYY-MM-DD_HH-MM-SS.db".
// Nothing else in a backup folder is ever taken for a backup or removed.
bool es_nombre_respaldo(const std::string& nombre);

// Copies the database at `db_path` into `carpeta` (created when missing) as
// "sistema_{momento}.db", then removes all but the newest `conservar`
// backups there (newest by the time in their names). The copy is written
// under another name, checked with PRAGMA quick_check and only then
// renamed. Returns the backup's path. Failures throw std::runtime_error with
// the reason; a copy that could not be made or checked leaves no file behind
// and removes no older backup.
std::string crear_respaldo(const std::string& db_path, const std::string& carpeta, const std::tm& momento,
                           int conservar);

// The installation's backup folder: the one the settings file names (a
// relative path counts from the base folder), or RESPALDOS_DIR.
std::string carpeta_respaldos(const Rutas& rutas);

// Backs the installation's database up as its settings say, stamped with
// the clock's "now". Failures throw, as crear_respaldo.
std::string respaldar(const Rutas& rutas, const Reloj& reloj);

// When `error` says the database file is damaged or unreadable and a backup
// exists: a paragraph that names the newest backup and says how to put it
// back. Empty otherwise; in particular a file that is only locked or
// read-only gets no advice to overwrite it.
std::string como_restaurar(const Rutas& rutas, const std::exception& error);
