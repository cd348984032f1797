/*
 * Finds the base folder from the executable's location, derives every fixed path from it, and
 * creates folders on request. Paths cross between UTF-8 strings and filesystem paths through
 * ruta_utf8 and texto_ruta.
 */
#include "core/comun/instalacion.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QCoreApplication>
#include <QDir>

#include "core/comun/ruta_utf8.h"

namespace fs = std::filesystem;

std::optional<std::string> obtener_base_path()
{
    // The toolkit asks each system for the executable itself, whatever the
    // working directory or the way the program was started.
    const QString carpeta = QCoreApplication::applicationDirPath();
    if (carpeta.isEmpty()) return std::nullopt;
    // toStdString gives UTF-8, the encoding Rutas keeps.
    return QDir::toNativeSeparators(carpeta).toStdString();
}

Rutas Rutas::desde_base(const std::string& base)
{
    const fs::path b = ruta_utf8(base);
    Rutas r;
    r.BASE_DIR = texto_ruta(b);
    r.DB_DIR = texto_ruta(b / "db");
    r.DB_PATH = texto_ruta(b / "db" / "sistema.db");
    r.CIERRE_DIR = texto_ruta(b / "cierre");
    r.TICKETS_DIR = texto_ruta(b / "tickets");
    r.PRECUENTAS_DIR = texto_ruta(b / "precuentas");
    r.RESPALDOS_DIR = texto_ruta(b / "respaldos");
    r.CONFIG_PATH = texto_ruta(b / "cafeteria.ini");
    return r;
}

void crear_carpeta(const std::string& ruta)
{
    const fs::path carpeta = ruta_utf8(ruta);
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    if (ec) throw std::runtime_error("No se pudo crear la carpeta " + ruta + ": " + ec.message());
    // A name already taken by a file may leave no error code from create_directories; this check
    // catches it.
    if (!fs::is_directory(carpeta))
        throw std::runtime_error("No se pudo crear la carpeta " + ruta + ": existe un archivo con ese nombre");
}
