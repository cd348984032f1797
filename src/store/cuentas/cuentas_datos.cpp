/*
 * Sets up the sign-in accounts and applies the administrator's changes to them. preparar_cuentas
 * brings the tables up to date and, when no account exists, creates the first two.
 * comprobar_cuenta checks a password on its own connection. The read helpers go through a window's
 * Consulta. The three changes all pass through escribir, which hands a single statement and a
 * check to the batched routine. That check tests the administrator and then the change's own rule
 * on the same connection as the write, and leaves any refusal message in the returned
 * CambioCuenta.
 */
#include "store/cuentas/cuentas_datos.h"

#include <functional>
#include <future>
#include <stdexcept>

#include "core/comun/configuracion.h"
#include "core/cuentas/contrasena.h"
#include "core/cuentas/reglas_cuenta.h"
#include "store/cuentas/sql_cuentas.h"
#include "store/esquema.h"

namespace {

// True when the count query's single row holds zero. It is called once with no lock, to skip the
// work, and again under the lock in crear_primeras.
bool sin_cuentas(Conexion& c) { return entero(c.ejecutar(sql_cuentas::CONTAR_CUENTAS).at(0).at(0)) == 0; }

void crear_primeras(Conexion& c, const Rutas& rutas)
{
    // A missing initial password throws before any hash is computed or any lock is taken, so the
    // empty accounts table is left untouched.
    auto contrasena = leer_contrasena_inicial(rutas.CONFIG_PATH);
    if (!contrasena)
        throw std::runtime_error("Falta la contraseña inicial (contrasena_inicial) en " + rutas.CONFIG_PATH
                                 + ". No se crearon las cuentas.");
    // Each hash is slow on purpose: both are computed at once, and before
    // the write lock, so another instance is not kept waiting meanwhile.
    auto pendiente = std::async(std::launch::async, hashear_contrasena, *contrasena);
    // Two separate calls on the same password, one on this thread and one on the async task, give
    // each account its own hash string.
    const std::string hash_usuario = hashear_contrasena(*contrasena);
    const std::string hash_admin = pendiente.get();
    // Counted again under the lock: an instance started at the same moment
    // may have created them since, and then nothing is added.
    Transaccion t(c);
    if (!sin_cuentas(c)) return;
    // Both inserts commit together at confirmar, which keeps the header's promise of both accounts
    // or neither.
    c.ejecutar(sql_cuentas::INSERTAR_CUENTA, {"admin", hash_admin, "admin"});
    c.ejecutar(sql_cuentas::INSERTAR_CUENTA, {"usuario", hash_usuario, "usuario"});
    t.confirmar();
}

// The named account's role, read on the given connection, or nothing when no row matches. The
// callers use it both as an existence test and as the administrator test.
std::optional<std::string> rol_guardado(Conexion& c, const std::string& usuario)
{
    const Filas filas = c.ejecutar(sql_cuentas::ROL_DE_CUENTA, {usuario});
    if (filas.empty()) return std::nullopt;
    return texto(filas[0].at(0));
}

QString ya_no_existe(const std::string& usuario) { return "La cuenta " + cuenta_citada(usuario) + " ya no existe."; }

// Why the change must not be written, checked under the write lock; nothing
// when it may.
using Motivo = std::function<std::optional<QString>(Conexion&)>;

// The lambda writes the refusal into `cambio` by reference. After consultar returns,
// cambio.rechazo holds the user's QString message, while the routine itself only receives its
// std::string copy.
CambioCuenta escribir(const ConsultaJuntas& consultar, const std::string& ingresada, Paso paso, const Motivo& motivo)
{
    CambioCuenta cambio;
    auto condicion = [&](Conexion& c) -> std::optional<std::string> {
        // Removed or demoted from another terminal: this window may no
        // longer change accounts.
        if (rol_guardado(c, ingresada) != std::optional<std::string>("admin"))
            cambio.rechazo = "Su cuenta ya no es de administrador: no puede cambiar cuentas.";
        else
            cambio.rechazo = motivo(c);
        if (cambio.rechazo) return cambio.rechazo->toStdString();
        return std::nullopt;
    };
    cambio.resultado = consultar({std::move(paso)}, condicion);
    return cambio;
}

}  // namespace

// sin_cuentas is read before crear_primeras takes its lock, so a file that already has accounts
// costs no write lock and no hashing.
void preparar_cuentas(const Rutas& rutas)
{
    Conexion c(rutas.DB_PATH);
    crear_y_actualizar_tablas(c);
    if (sin_cuentas(c)) crear_primeras(c, rutas);
}

// An unknown name and a wrong password both give nothing, so the caller cannot tell them apart. In
// the row, column 0 is the stored password and column 1 is the role.
std::optional<std::string> comprobar_cuenta(const std::string& db_path, const std::string& usuario,
                                            const std::string& contrasena)
{
    Conexion c(db_path);
    auto filas = c.ejecutar(sql_cuentas::LEER_CUENTA, {usuario});
    if (filas.empty()) return std::nullopt;
    const std::string guardada = texto(filas[0].at(0));
    if (!verificar_contrasena(guardada, contrasena)) return std::nullopt;
    // verificar_contrasena has already accepted the stored value. When that value is not in hash
    // form, it is replaced by a fresh hash of the password just typed, outside any transaction.
    if (!es_hash_contrasena(guardada))
        c.ejecutar(sql_cuentas::CAMBIAR_CONTRASENA, {hashear_contrasena(contrasena), usuario});
    return texto(filas[0].at(1));
}

std::vector<CuentaGuardada> leer_cuentas(const Consulta& consultar)
{
    std::vector<CuentaGuardada> cuentas;
    for (const Fila& f : consultar(sql_cuentas::LEER_CUENTAS, {}).filas)
        cuentas.push_back({texto(f.at(0)), texto(f.at(1))});
    return cuentas;
}

bool contrasena_de_cuenta(const Consulta& consultar, const std::string& usuario, const std::string& contrasena)
{
    const Filas f = consultar(sql_cuentas::LEER_CUENTA, {usuario}).filas;
    return !f.empty() && verificar_contrasena(texto(f[0].at(0)), contrasena);
}

// rol.ok is checked as well as the rows, so a failed query reads as not administrator rather than
// throwing.
bool es_administrador(const Consulta& consultar, const std::string& usuario)
{
    const Resultado rol = consultar(sql_cuentas::ROL_DE_CUENTA, {usuario});
    return rol.ok && !rol.filas.empty() && texto(rol.filas[0].at(0)) == "admin";
}

CambioCuenta cambiar_contrasena(const ConsultaJuntas& consultar, const std::string& ingresada,
                                const std::string& usuario, const std::string& contrasena)
{
    // The hash is computed here, before escribir and outside the lock. The change is refused only
    // when the named account no longer has a row.
    return escribir(consultar, ingresada, {sql_cuentas::CAMBIAR_CONTRASENA, {hashear_contrasena(contrasena), usuario}},
                    [&](Conexion& c) -> std::optional<QString> {
                        if (rol_guardado(c, usuario)) return std::nullopt;
                        return ya_no_existe(usuario);
                    });
}

CambioCuenta crear_cuenta(const ConsultaJuntas& consultar, const std::string& ingresada, const std::string& usuario,
                          const std::string& contrasena, const std::string& rol)
{
    return escribir(consultar, ingresada,
                    {sql_cuentas::INSERTAR_CUENTA, {usuario, hashear_contrasena(contrasena), rol}},
                    [&](Conexion& c) -> std::optional<QString> {
                        // Any stored role means the name is taken; only a missing row lets the
                        // insert through.
                        if (!rol_guardado(c, usuario)) return std::nullopt;
                        return QString("Ya existe una cuenta con ese nombre.");
                    });
}

CambioCuenta eliminar_cuenta(const ConsultaJuntas& consultar, const std::string& ingresada, const std::string& usuario)
{
    return escribir(consultar, ingresada, {sql_cuentas::BORRAR_CUENTA, {usuario}},
                    [&](Conexion& c) -> std::optional<QString> {
                        const std::optional<std::string> rol = rol_guardado(c, usuario);
                        if (!rol) return ya_no_existe(usuario);
                        const long long administradores =
                            entero(c.ejecutar(sql_cuentas::CONTAR_ADMINISTRADORES).at(0).at(0));
                        // motivo_para_conservar receives the target's role, the signed-in name and
                        // the current count of administrators. Its answer decides whether the
                        // DELETE is written.
                        return motivo_para_conservar(usuario, *rol, ingresada, administradores);
                    });
}
