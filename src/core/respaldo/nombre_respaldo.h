#pragma once
// Names of backup files, the order in which they were made and which of them
// a rotation keeps. Nothing here touches a file.
//
// A backup is "sistema_{sello}_{secuencia}.db": the stamp tells the user
// when, the sequence (six digits or more) the order in which the copies were
// made, whatever the clock said at the time. Names of the older form
// "sistema_{sello}.db" are still backups, made before every numbered one.

#include <optional>
#include <string>
#include <vector>

// A copy of the SQLite file ("….db"), or a server's dump made by pg_dump
// ("….dump"). Each kind is rotated, and offered back, apart.
enum class TipoRespaldo { archivo, volcado };

// True only for a backup name of either form, of the given kind. Nothing
// else in a backup folder is ever taken for a backup or removed.
bool es_nombre_respaldo(const std::string& nombre, TipoRespaldo tipo = TipoRespaldo::archivo);

// `sello` as FORMATO_SELLO_ARCHIVO writes it.
std::string nombre_respaldo(const std::string& sello, long long secuencia, TipoRespaldo tipo = TipoRespaldo::archivo);

// For backup names: true when `a` was made before `b`.
bool hecho_antes(const std::string& a, const std::string& b);

// The sequence of the next copy among these names (others are ignored).
long long siguiente_secuencia(const std::vector<std::string>& nombres);

// The newest backup among these names, by the order they were made.
std::optional<std::string> mas_reciente(const std::vector<std::string>& nombres);

// A copy's name until it is whole and checked (either kind): the backup's name with a mark
// of its own ("_{16 hex}"), so that two copies made at once never share it.
std::string nombre_incompleto(const std::string& nombre_final, const std::string& marca);

// True for exactly the names nombre_incompleto gives, and for the older
// "sistema_{sello}.db.incompleto": what a copy cut short leaves behind.
bool es_copia_incompleta(const std::string& nombre);

// The backups among `respaldos` that a rotation removes, oldest first: all
// but the newest `conservar`, the first copy made in each of the last
// `mensuales` months that have copies, and `recien_hecha`, which is never
// removed by its own rotation.
std::vector<std::string> respaldos_sobrantes(std::vector<std::string> respaldos, const std::string& recien_hecha,
                                             int conservar, int mensuales);

// The stamp of a backup name as the user reads it: "13/03/2026 21:00:00".
std::string fecha_de_respaldo(const std::string& nombre);
