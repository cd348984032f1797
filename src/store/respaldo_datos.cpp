#include "store/respaldo_datos.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/configuracion.h"
#include "core/ruta_utf8.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

// '0' stands for any digit.
constexpr std::string_view MOLDE_NOMBRE = "sistema_0000-00-00_00-00-00.db";
// The copy's name until it has been checked: never a backup's name.
constexpr const char* SUFIJO_INCOMPLETO = ".incompleto";

std::string nombre_respaldo(const std::tm& momento)
{
    return "sistema_" + formatear(momento, FORMATO_SELLO_ARCHIVO) + ".db";
}

// One online backup from `origen` into `destino`, finished when it goes away.
class Copia {
public:
    Copia(Conexion& destino, Conexion& origen)
        : copia_(sqlite3_backup_init(destino.crudo(), "main", origen.crudo(), "main"))
    {
        if (!copia_) throw ErrorBD(sqlite3_errmsg(destino.crudo()), sqlite3_errcode(destino.crudo()));
    }
    ~Copia() { sqlite3_backup_finish(copia_); }
    Copia(const Copia&) = delete;
    Copia& operator=(const Copia&) = delete;

    // All pages in one step: the source stays read-locked until the last
    // page, so the copy is the file at one moment even while other program
    // instances sell (their writes wait for the lock, as for any reader).
    void copiar_todo()
    {
        const int rc = sqlite3_backup_step(copia_, -1);
        if (rc != SQLITE_DONE) throw ErrorBD(sqlite3_errstr(rc), rc);
    }

private:
    sqlite3_backup* copia_;
};

// The copy under its temporary name. Unless it was put in place, it goes
// away: only a process killed half-way leaves one behind, which the next
// copy of the same second replaces.
class CopiaTemporal {
public:
    explicit CopiaTemporal(fs::path ruta) : ruta_(std::move(ruta)) { quitar(); }
    ~CopiaTemporal()
    {
        if (!colocada_) quitar();
    }
    CopiaTemporal(const CopiaTemporal&) = delete;
    CopiaTemporal& operator=(const CopiaTemporal&) = delete;

    std::string ruta() const { return texto_ruta(ruta_); }

    void colocar(const fs::path& destino)
    {
        std::error_code ec;
        // Windows does not rename over an existing file; a second closing
        // within the same second replaces that second's copy.
        if (fs::exists(destino, ec)) fs::remove(destino, ec);
        if (!ec) fs::rename(ruta_, destino, ec);
        if (ec) throw std::runtime_error("No se pudo guardar " + texto_ruta(destino) + ": " + ec.message());
        colocada_ = true;
    }

private:
    // Failing here is harmless: a leftover the next copy cannot replace
    // makes that copy fail with its own reason, and a failed copy has
    // already told its reason.
    void quitar() noexcept
    {
        std::error_code ec;
        fs::remove(ruta_, ec);
    }

    fs::path ruta_;
    bool colocada_ = false;
};

void copiar_y_verificar(const std::string& origen, const std::string& destino)
{
    Conexion fuente(origen);
    Conexion copia(destino);
    // Until it is checked and renamed the copy is a scratch file, thrown
    // away whole when anything fails: a journal of its own would only
    // double what is written.
    copia.ejecutar("PRAGMA journal_mode = OFF");
    Copia(copia, fuente).copiar_todo();
    const Filas verificacion = copia.ejecutar("PRAGMA quick_check");
    if (verificacion != Filas{{std::string("ok")}})
        throw std::runtime_error("la copia no pasó la verificación: " + texto(verificacion.at(0).at(0)));
}

// The backups in the folder, oldest first.
std::vector<fs::path> respaldos_en(const std::string& carpeta, std::error_code& ec)
{
    std::vector<fs::path> respaldos;
    for (fs::directory_iterator it(ruta_utf8(carpeta), ec), fin; !ec && it != fin; it.increment(ec)) {
        std::error_code tipo;
        if (it->is_regular_file(tipo) && es_nombre_respaldo(texto_ruta(it->path().filename())))
            respaldos.push_back(it->path());
    }
    std::sort(respaldos.begin(), respaldos.end());
    return respaldos;
}

void rotar_respaldos(const std::string& carpeta, int conservar, const std::string& nuevo)
{
    std::error_code ec;
    const std::vector<fs::path> respaldos = respaldos_en(carpeta, ec);
    const auto sobran = std::max<std::ptrdiff_t>(0, std::ssize(respaldos) - conservar);
    for (std::ptrdiff_t i = 0; !ec && i < sobran; ++i) fs::remove(respaldos[i], ec);
    if (ec)
        throw std::runtime_error("la copia " + nuevo + " quedó guardada, pero no se pudieron borrar las antiguas: " +
                                 ec.message());
}

bool archivo_danado(const ErrorBD& error)
{
    const int codigo = error.codigo() & 0xFF;
    return codigo == SQLITE_CORRUPT || codigo == SQLITE_NOTADB || codigo == SQLITE_IOERR;
}

std::optional<std::string> respaldo_mas_reciente(const std::string& carpeta)
{
    std::error_code ec;
    const std::vector<fs::path> respaldos = respaldos_en(carpeta, ec);
    if (ec || respaldos.empty()) return std::nullopt;
    return texto_ruta(respaldos.back());
}

}  // namespace

bool es_nombre_respaldo(const std::string& nombre)
{
    return std::equal(nombre.begin(), nombre.end(), MOLDE_NOMBRE.begin(), MOLDE_NOMBRE.end(), [](char c, char molde) {
        return molde == '0' ? (c >= '0' && c <= '9') : c == molde;
    });
}

std::string crear_respaldo(const std::string& db_path, const std::string& carpeta, const std::tm& momento,
                           int conservar)
{
    // Opening a missing file would create an empty database and copy that.
    if (!fs::is_regular_file(ruta_utf8(db_path))) throw std::runtime_error("No se encontró la base de datos " + db_path);
    crear_carpeta(carpeta);
    const fs::path destino = ruta_utf8(carpeta) / nombre_respaldo(momento);
    fs::path incompleta = destino;
    incompleta += SUFIJO_INCOMPLETO;
    CopiaTemporal temporal(incompleta);
    copiar_y_verificar(db_path, temporal.ruta());
    temporal.colocar(destino);
    rotar_respaldos(carpeta, conservar, texto_ruta(destino));
    return texto_ruta(destino);
}

std::string carpeta_respaldos(const Rutas& rutas)
{
    const auto nombrada = leer_carpeta_respaldos(rutas.CONFIG_PATH);
    if (!nombrada) return rutas.RESPALDOS_DIR;
    // An absolute path replaces the base folder.
    return texto_ruta(ruta_utf8(rutas.BASE_DIR) / ruta_utf8(*nombrada));
}

std::string respaldar(const Rutas& rutas, const Reloj& reloj)
{
    const int conservar = leer_respaldos_conservar(rutas.CONFIG_PATH);
    return crear_respaldo(rutas.DB_PATH, carpeta_respaldos(rutas), reloj.ahora(), conservar);
}

std::string como_restaurar(const Rutas& rutas, const std::exception& error)
{
    const auto* bd = dynamic_cast<const ErrorBD*>(&error);
    if (!bd || !archivo_danado(*bd)) return {};
    const auto reciente = respaldo_mas_reciente(carpeta_respaldos(rutas));
    if (!reciente) return {};
    return "\n\nCopia de seguridad más reciente:\n" + *reciente + "\nCon el programa cerrado, cópiela sobre " +
           rutas.DB_PATH + ".";
}
