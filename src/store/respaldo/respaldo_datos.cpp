#include "store/respaldo/respaldo_datos.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/comun/configuracion.h"
#include "core/comun/motivo_archivo.h"
#include "core/comun/ruta_utf8.h"
#include "core/respaldo/ajustes_respaldo.h"
#include "store/motor/conexion.h"
#include "store/motor/dialecto.h"
#include "store/motor/solo_sqlite.h"
#include "store/motor/volcado_servidor.h"

namespace fs = std::filesystem;

namespace {

// Beside the database: every copy of it holds this file's shared lock while
// its temporary files exist.
constexpr const char* NOMBRE_BLOQUEO = "respaldos.bloqueo";

constexpr const char* COPIA_NO_VERIFICADA =
    "La copia no pasó la comprobación: la base de datos misma puede estar dañada. Las copias anteriores se "
    "conservan.";

// Copies of this database, in this and in other program instances, share a
// lock beside it. Leftovers of a copy cut short are removed only under the
// exclusive lock, that is when no copy is under way that could still be
// writing them.
class BloqueoRespaldos {
public:
    explicit BloqueoRespaldos(const fs::path& carpeta_db) : cerrojo_(texto_ruta(carpeta_db / NOMBRE_BLOQUEO)) {}

    // Runs `trabajo` under the exclusive lock when it is free right now;
    // does nothing otherwise.
    template <class Trabajo>
    void si_no_hay_otra_copia(Trabajo trabajo)
    {
        if (!cerrojo_.exclusivo_si_libre()) return;
        trabajo();
        cerrojo_.soltar();
    }

    // Held until the object goes away.
    void compartir() { cerrojo_.compartir(); }

private:
    CerrojoArchivo cerrojo_;
};

// A file this copy created. Unless it was put in place, it goes away: only
// a process cut short leaves one behind, for a later copy to remove.
class ArchivoTemporal {
public:
    explicit ArchivoTemporal(fs::path ruta) : ruta_(std::move(ruta)) {}
    ~ArchivoTemporal()
    {
        std::error_code ec;
        if (!colocado_) fs::remove(ruta_, ec);
    }
    ArchivoTemporal(const ArchivoTemporal&) = delete;
    ArchivoTemporal& operator=(const ArchivoTemporal&) = delete;

    const fs::path& ruta() const { return ruta_; }

    // Replaces a file of that name: a second copy with the same name has
    // the same content up to the moment it was made.
    void colocar(const fs::path& destino)
    {
        std::error_code ec;
        fs::rename(ruta_, destino, ec);
        if (ec) throw std::runtime_error(motivo_archivo(ec, texto_ruta(destino.parent_path())));
        colocado_ = true;
    }

private:
    fs::path ruta_;
    bool colocado_ = false;
};

std::string marca_unica()
{
    std::random_device azar;
    const std::uint64_t n = (std::uint64_t{azar()} << 32) ^ azar();
    char cifras[16];
    const std::string hex(cifras, std::to_chars(cifras, cifras + sizeof cifras, n, 16).ptr);
    return std::string(sizeof cifras - hex.size(), '0') + hex;
}

std::string motivo_bd(const ErrorBD& e, const fs::path& carpeta)
{
    const std::string ruta = texto_ruta(carpeta);
    switch (e.codigo() & 0xFF) {
    case SQLITE_FULL: return motivo_archivo(std::make_error_code(std::errc::no_space_on_device), ruta);
    case SQLITE_READONLY:
    case SQLITE_PERM: return motivo_archivo(std::make_error_code(std::errc::permission_denied), ruta);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "No se pudo leer la base de datos: puede estar dañada.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "La base de datos estuvo ocupada por otra terminal más de lo que se puede esperar.";
    default: return std::string("No se pudo copiar la base de datos: ") + e.what();
    }
}

// Of a configured folder only the last component is made.
void preparar_carpeta(fs::path carpeta)
{
    if (!carpeta.has_filename()) carpeta = carpeta.parent_path();
    std::error_code ec;
    if (fs::is_directory(carpeta, ec)) return;
    if (fs::exists(carpeta, ec)) throw std::runtime_error(texto_ruta(carpeta) + " no es una carpeta.");
    const fs::path padre = carpeta.parent_path();
    if (!fs::is_directory(padre, ec)) {
        const auto causa = fs::exists(padre, ec) ? std::errc::not_a_directory : std::errc::no_such_file_or_directory;
        throw std::runtime_error(motivo_archivo(std::make_error_code(causa), texto_ruta(padre)));
    }
    fs::create_directory(carpeta, ec);
    if (ec) throw std::runtime_error(motivo_archivo(ec, texto_ruta(carpeta)));
}

void quitar_restos(const fs::path& carpeta) noexcept
{
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::error_code otro;
        if (it->is_regular_file(otro) && es_copia_incompleta(texto_ruta(it->path().filename())))
            fs::remove(it->path(), otro);
    }
}

// "dañada_{momento}" in the database's folder, or with "_2", "_3"... when a
// restore within the same second made that one.
fs::path carpeta_para_danada(const fs::path& carpeta_db, const std::tm& momento)
{
    const std::string nombre = "dañada_" + formatear(momento, FORMATO_SELLO_ARCHIVO);
    fs::path carpeta = carpeta_db / ruta_utf8(nombre);
    std::error_code ec;
    for (int n = 2; !fs::create_directory(carpeta, ec); ++n) {
        if (ec) throw std::runtime_error(motivo_archivo(ec, texto_ruta(carpeta_db)));
        carpeta = carpeta_db / ruta_utf8(nombre + "_" + std::to_string(n));
    }
    return carpeta;
}

// Names of the backups of one kind in the folder (regular files only).
std::vector<std::string> respaldos_en(const fs::path& carpeta, TipoRespaldo tipo = TipoRespaldo::archivo)
{
    std::vector<std::string> respaldos;
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::error_code otro;
        const std::string nombre = texto_ruta(it->path().filename());
        if (it->is_regular_file(otro) && es_nombre_respaldo(nombre, tipo)) respaldos.push_back(nombre);
    }
    if (ec) throw std::runtime_error(motivo_archivo(ec, texto_ruta(carpeta)));
    return respaldos;
}

void copiar_a_local(const std::string& origen, const fs::path& destino)
{
    try {
        Conexion fuente(origen);
        Conexion copia(texto_ruta(destino));
        // A scratch file, thrown away whole when anything fails: a journal
        // of its own would only double what is written.
        copia.ejecutar("PRAGMA journal_mode = OFF");
        copiar_en_linea(copia, fuente);
    } catch (const ErrorBD& e) {
        throw std::runtime_error(motivo_bd(e, destino.parent_path()));
    }
}

void llevar_a_carpeta(const fs::path& origen, const fs::path& destino, const AlAvanzar& al_avanzar)
{
    try {
        copiar_sincronizado(origen, destino, al_avanzar);
    } catch (const std::system_error& e) {
        throw std::runtime_error(motivo_archivo(e.code(), texto_ruta(destino.parent_path())));
    }
}

// PRAGMA quick_check; a file SQLite finds damaged fails it too. Other
// failures (the disk, the permissions) throw their own reason.
bool pasa_comprobacion(const fs::path& copia)
{
    try {
        Conexion c(texto_ruta(copia));
        return c.ejecutar("PRAGMA quick_check") == Filas{{std::string("ok")}};
    } catch (const ErrorBD& e) {
        const int codigo = e.codigo() & 0xFF;
        if (codigo == SQLITE_CORRUPT || codigo == SQLITE_NOTADB) return false;
        throw std::runtime_error(motivo_bd(e, copia.parent_path()));
    }
}

void rotar(const fs::path& carpeta, const std::string& nuevo, const Conservacion& conservar,
           TipoRespaldo tipo = TipoRespaldo::archivo)
{
    const auto sobrantes =
        respaldos_sobrantes(respaldos_en(carpeta, tipo), nuevo, conservar.ultimas, conservar.mensuales);
    for (const std::string& n : sobrantes) {
        std::error_code ec;
        fs::remove(carpeta / ruta_utf8(n), ec);
        if (ec)
            throw std::runtime_error("La copia " + nuevo + " quedó guardada, pero no se pudieron borrar las "
                                     + "antiguas. " + motivo_archivo(ec, texto_ruta(carpeta)));
    }
}

bool archivo_danado(const std::exception& error)
{
    const auto* bd = dynamic_cast<const ErrorBD*>(&error);
    if (!bd) return false;
    const int codigo = bd->codigo() & 0xFF;
    return codigo == SQLITE_CORRUPT || codigo == SQLITE_NOTADB || codigo == SQLITE_IOERR;
}

}  // namespace

std::string crear_respaldo(const std::string& db_path, const std::string& carpeta, const std::tm& momento,
                           const Conservacion& conservar, const AlAvanzar& al_avanzar)
{
    const fs::path base = ruta_utf8(db_path);
    // Opening a missing file would create an empty database and copy that.
    if (!fs::is_regular_file(base)) throw std::runtime_error("No se encontró la base de datos " + db_path + ".");
    const fs::path destino = ruta_utf8(carpeta);
    preparar_carpeta(destino);

    const fs::path carpeta_db = base.parent_path();
    BloqueoRespaldos bloqueo(carpeta_db);
    bloqueo.si_no_hay_otra_copia([&] {
        quitar_restos(carpeta_db);
        quitar_restos(destino);
    });
    bloqueo.compartir();

    const std::string nombre =
        nombre_respaldo(formatear(momento, FORMATO_SELLO_ARCHIVO), siguiente_secuencia(respaldos_en(destino)));
    const std::string temporal = nombre_incompleto(nombre, marca_unica());
    ArchivoTemporal local(carpeta_db / temporal);
    copiar_a_local(db_path, local.ruta());
    ArchivoTemporal copia(destino / temporal);
    llevar_a_carpeta(local.ruta(), copia.ruta(), al_avanzar);
    if (!pasa_comprobacion(copia.ruta())) throw std::runtime_error(COPIA_NO_VERIFICADA);
    copia.colocar(destino / nombre);
    sincronizar_carpeta(destino);
    rotar(destino, nombre, conservar);
    return texto_ruta(destino / nombre);
}

std::string crear_volcado(const std::string& conexion, const std::string& carpeta, const std::tm& momento,
                          const Conservacion& conservar)
{
    if (!hay_pg_dump())
        throw std::runtime_error(
            "pg_dump no está instalado en esta terminal: la copia de seguridad de la base del "
            "servidor queda a cargo de quien lo administra.");
    const fs::path destino = ruta_utf8(carpeta);
    preparar_carpeta(destino);
    const std::string nombre =
        nombre_respaldo(formatear(momento, FORMATO_SELLO_ARCHIVO),
                        siguiente_secuencia(respaldos_en(destino, TipoRespaldo::volcado)), TipoRespaldo::volcado);
    ArchivoTemporal copia(destino / nombre_incompleto(nombre, marca_unica()));
    volcar_servidor(conexion, copia.ruta());
    copia.colocar(destino / nombre);
    sincronizar_carpeta(destino);
    rotar(destino, nombre, conservar, TipoRespaldo::volcado);
    return texto_ruta(destino / nombre);
}

std::string carpeta_respaldos(const Rutas& rutas)
{
    const auto nombrada = leer_carpeta_respaldos(rutas.CONFIG_PATH);
    if (!nombrada) return rutas.RESPALDOS_DIR;
    // An absolute path replaces the base folder.
    return texto_ruta(ruta_utf8(rutas.BASE_DIR) / ruta_utf8(*nombrada));
}

std::string respaldar(const Rutas& rutas, const Reloj& reloj, const AlAvanzar& al_avanzar)
{
    const Conservacion conservar{leer_respaldos_conservar(rutas.CONFIG_PATH),
                                 leer_respaldos_mensuales(rutas.CONFIG_PATH)};
    if (dialecto(rutas.DB_PATH).respaldo() == TipoRespaldo::volcado)
        return crear_volcado(rutas.DB_PATH.substr(PREFIJO_POSTGRESQL.size()), carpeta_respaldos(rutas), reloj.ahora(),
                             conservar);
    return crear_respaldo(rutas.DB_PATH, carpeta_respaldos(rutas), reloj.ahora(), conservar, al_avanzar);
}

std::optional<std::string> respaldo_para_restaurar(const Rutas& rutas, const std::exception& error)
{
    // A server's failures never mean a damaged file to put a copy over.
    if (dialecto(rutas.DB_PATH).respaldo() != TipoRespaldo::archivo || !archivo_danado(error)) return std::nullopt;
    const fs::path carpeta = ruta_utf8(carpeta_respaldos(rutas));
    std::vector<std::string> respaldos;
    try {
        respaldos = respaldos_en(carpeta);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    const auto reciente = mas_reciente(respaldos);
    if (!reciente) return std::nullopt;
    return texto_ruta(carpeta / ruta_utf8(*reciente));
}

std::string como_restaurar(const Rutas& rutas, const std::exception& error)
{
    const auto reciente = respaldo_para_restaurar(rutas, error);
    if (!reciente) return {};
    const std::string base = texto_ruta(ruta_utf8(rutas.DB_PATH).filename());
    return "\n\nCopia de seguridad más reciente:\n" + *reciente
           + "\nPara volver a ella, con el programa cerrado en todas las terminales: saque de " + rutas.DB_DIR
           + " los archivos " + base + ", " + base + "-journal y " + base
           + "-wal (los que haya) a otra carpeta, sin borrarlos, y copie la copia en " + rutas.DB_DIR
           + " con el nombre " + base + ".";
}

std::string restaurar_respaldo(const Rutas& rutas, const std::string& copia, const std::tm& momento)
{
    const fs::path base = ruta_utf8(rutas.DB_PATH);
    const fs::path carpeta_db = base.parent_path();
    fs::path nombre_temporal = base;
    nombre_temporal += ".restaurando";
    ArchivoTemporal nueva(nombre_temporal);
    llevar_a_carpeta(ruta_utf8(copia), nueva.ruta(), {});
    if (!pasa_comprobacion(nueva.ruta()))
        throw std::runtime_error("La copia " + copia + " está dañada: no pasó la comprobación. No se cambió nada; "
                                 "se puede poner a mano una copia anterior de esa carpeta.");

    const fs::path apartada = carpeta_para_danada(carpeta_db, momento);
    // The journals belong to the damaged file: left beside the copy, SQLite
    // would play them back into it.
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) {
        fs::path archivo = base;
        archivo += sufijo;
        std::error_code ec;
        if (!fs::exists(archivo, ec)) continue;
        fs::rename(archivo, apartada / archivo.filename(), ec);
        if (ec)
            throw std::runtime_error("No se pudo apartar " + texto_ruta(archivo) + ". "
                                     + motivo_archivo(ec, texto_ruta(carpeta_db)));
    }
    nueva.colocar(base);
    sincronizar_carpeta(carpeta_db);
    return texto_ruta(apartada);
}
