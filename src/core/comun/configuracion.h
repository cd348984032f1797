#pragma once
// The installation's settings file: "clave=valor" lines, "#" comments.

#include <optional>
#include <string>
#include <string_view>

// The value of `clave`, without the blanks around it; nothing when the file,
// the key or its value is missing.
std::optional<std::string> leer_ajuste(const std::string& ruta_config, const std::string& clave);

// The initial password of the accounts the program creates.
std::optional<std::string> leer_contrasena_inicial(const std::string& ruta_config);

// The backup folder as the file names it (absolute, or relative to the
// base folder); nothing when the file does not name one.
std::optional<std::string> leer_carpeta_respaldos(const std::string& ruta_config);

constexpr int RESPALDOS_CONSERVAR_POR_DEFECTO = 30;

// How many backups are kept. A value that is not a whole number from 1 up
// throws std::runtime_error saying so: a mistyped setting must not quietly
// keep no backups, nor every one of them.
int leer_respaldos_conservar(const std::string& ruta_config);

// What a database path that names a server starts with; the rest is a
// libpq connection text.
inline constexpr std::string_view PREFIJO_POSTGRESQL = "postgresql:";

// Where the data lives: the SQLite file `archivo`, unless the settings file
// says base_datos=postgresql; then the server that pg_servicio, or
// pg_servidor, pg_puerto, pg_base and pg_usuario name, as PREFIJO_POSTGRESQL
// and a connection text. The password is never read from the settings file:
// libpq takes it from its own password file. A value that cannot be used
// throws std::runtime_error saying which and why.
std::string leer_base_datos(const std::string& ruta_config, const std::string& archivo);
