/*
 * Derives every installation path from the executable's folder, creates folders on demand and
 * opens the database connection with its schema ready. rutas_instalacion builds its paths once per
 * process and hands out the same object.
 */
#include "cierre_utils.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

std::string obtener_base_path()
{
    // /proc/self/exe names the executable itself, whatever the working
    // directory or the way the program was started.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the working directory is returned instead.
    if (ec) return fs::current_path().string();
    return exe.parent_path().string();
}

Rutas Rutas::desde_base(const std::string& base)
{
    const fs::path b(base);
    Rutas r;
    r.BASE_DIR = b.string();
    r.DB_DIR = (b / "db").string();
    r.DB_PATH = (b / "db" / "sistema.db").string();
    r.CIERRE_DIR = (b / "cierre").string();
    r.TICKETS_DIR = (b / "tickets").string();
    r.PRECUENTAS_DIR = (b / "precuentas").string();
    r.RESPALDOS_DIR = (b / "respaldos").string();
    r.CONFIG_PATH = (b / "cafeteria.ini").string();
    return r;
}

const Rutas& rutas_instalacion()
{
    // A function-local static: built on the first call and then reused, even if the base folder
    // changes later.
    static const Rutas rutas = Rutas::desde_base(obtener_base_path());
    return rutas;
}

void crear_carpeta(const std::string& ruta)
{
    std::error_code ec;
    fs::create_directories(ruta, ec);
    if (ec) throw std::runtime_error("No se pudo crear la carpeta " + ruta + ": " + ec.message());
    // An existing file with the folder's name is reported as its own case.
    if (!fs::is_directory(ruta))
        throw std::runtime_error("No se pudo crear la carpeta " + ruta + ": existe un archivo con ese nombre");
}

std::unique_ptr<Conexion> conectar(const Rutas& rutas)
{
    // The folder must exist before the connection opens the file inside it.
    crear_carpeta(rutas.DB_DIR);
    auto c = std::make_unique<Conexion>(rutas.DB_PATH);
    // Every connection runs the schema set-up, so each caller gets the tables ready.
    crear_y_actualizar_tablas(*c);
    return c;
}
