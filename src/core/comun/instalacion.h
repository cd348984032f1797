#pragma once
// The installation: its base folder, the paths derived from it, and the
// folders the program creates.

#include <optional>
#include <string>

// The executable's folder (UTF-8, the system's separators), independent of
// the working directory; nothing when the system cannot tell. Needs the
// application object.
std::optional<std::string> obtener_base_path();

// Every path the program uses (UTF-8), derived from one base folder. The
// program builds it from obtener_base_path(); tests from a temporary folder.
struct Rutas {
    std::string BASE_DIR;
    std::string DB_DIR;
    std::string DB_PATH;
    std::string CIERRE_DIR;
    std::string TICKETS_DIR;
    std::string PRECUENTAS_DIR;
    // Where the database is copied after every closing, unless the settings
    // file names another folder.
    std::string RESPALDOS_DIR;
    // The installation's settings file (initial password).
    std::string CONFIG_PATH;

    static Rutas desde_base(const std::string& base);
};

// Creates the folder with any missing parent; an existing folder is fine.
// Throws std::runtime_error with the system's reason on failure.
void crear_carpeta(const std::string& ruta);
