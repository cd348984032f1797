#pragma once
// Backups of the database file: a copy made with SQLite's online backup API
// beside the database, carried to the backup folder, synced, checked and put
// in place under its final name only once it is whole; the rotation that
// keeps the newest ones and some history; and the advice on which one to
// put back when the file is damaged.

#include <ctime>
#include <exception>
#include <optional>
#include <string>

#include "core/comun/archivo_sincronizado.h"
#include "core/respaldo/nombre_respaldo.h"
#include "store/caja/cierre_datos.h"

// How many backups a rotation keeps.
struct Conservacion {
    // The newest ones.
    int ultimas;
    // Besides them, the first of each of this many months.
    int mensuales;
};

// Copies the database at `db_path` into `carpeta` as
// "sistema_{momento}_{secuencia}.db" and rotates the backups there. Returns
// the backup's path.
//
// The online copy goes first to a temporary file beside the database, so
// that the database is read-locked only as long as a local copy takes; that
// file is then copied into `carpeta` (`al_avanzar` is told after each
// block), synced, checked with PRAGMA quick_check and renamed. Of
// `carpeta`, only the last component is created: a missing parent is an
// unplugged pendrive or network drive, not a folder to make on the local
// disk. Each copy has temporary names of its own; leftovers of a copy cut
// short are removed when no other copy is under way.
//
// Failures throw std::runtime_error with the reason in Spanish; a copy that
// could not be made or checked leaves no file behind and removes no older
// backup.
std::string crear_respaldo(const std::string& db_path, const std::string& carpeta, const std::tm& momento,
                           const Conservacion& conservar, const AlAvanzar& al_avanzar = {});

// Dumps the server that the libpq connection text `conexion` names into
// `carpeta` as "sistema_{momento}_{secuencia}.dump" with pg_dump, checks it
// with pg_restore, and rotates the dumps there as crear_respaldo rotates the
// copies. Throws std::runtime_error in Spanish, also when this terminal has
// no pg_dump; a dump that failed leaves no file behind and removes no older
// one.
std::string crear_volcado(const std::string& conexion, const std::string& carpeta, const std::tm& momento,
                          const Conservacion& conservar);

// The installation's backup folder: the one the settings file names (a
// relative path counts from the base folder), or RESPALDOS_DIR.
std::string carpeta_respaldos(const Rutas& rutas);

// Backs the installation's database up as its settings say, stamped with
// the clock's "now": a copy of its file, or a dump of its server. Failures
// throw, as crear_respaldo.
std::string respaldar(const Rutas& rutas, const Reloj& reloj, const AlAvanzar& al_avanzar = {});

// When `error` says the database file is damaged or unreadable: the path of
// the newest backup (by the order the copies were made). Nothing otherwise,
// or when there is none; in particular a file that is only locked or
// read-only is never to be overwritten.
std::optional<std::string> respaldo_para_restaurar(const Rutas& rutas, const std::exception& error);

// For the same cases: a paragraph that names the newest backup and how to
// put it back by hand, moving the damaged file's journals aside with it.
// Empty otherwise.
std::string como_restaurar(const Rutas& rutas, const std::exception& error);

// Puts the backup `copia` in place of the damaged database. The backup is
// first copied beside the database under a temporary name and checked;
// only then is the damaged file, with its -journal and -wal, moved into
// "dañada_{momento}" in the database's folder (kept, never deleted) and the
// copy renamed to the database's name. Returns that folder. Failures throw
// std::runtime_error in Spanish; one before the move has changed nothing.
std::string restaurar_respaldo(const Rutas& rutas, const std::string& copia, const std::tm& momento);
