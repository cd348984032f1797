// Storage of the cash count.

#include "store/caja/arqueo_datos.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/caja/reporte_arqueo.h"
#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "core/comun/ruta_utf8.h"
#include "store/caja/sql_cierre.h"

namespace {

// Only this very method counts as cash in the drawer.
constexpr const char* EFECTIVO = "Efectivo";

// The day's payments as the closing reads them: ?1 <= fecha < ?2.
constexpr const char* SQL_PAGOS_EN_EFECTIVO = "SELECT monto FROM pagos WHERE fecha >= ?1 AND fecha < ?2 AND tipo = ?3";
constexpr const char* SQL_FONDO = "SELECT monto_centavos FROM fondos_caja WHERE fecha = ?";
constexpr const char* SQL_GUARDAR_FONDO =
    "INSERT INTO fondos_caja (fecha, monto_centavos) VALUES (?1, ?2) "
    "ON CONFLICT(fecha) DO UPDATE SET monto_centavos = excluded.monto_centavos";
constexpr const char* SQL_MOVIMIENTOS =
    "SELECT hora, tipo, monto_centavos, motivo FROM movimientos_caja WHERE fecha = ? ORDER BY id";
constexpr const char* SQL_NUEVO_MOVIMIENTO =
    "INSERT INTO movimientos_caja (fecha, hora, tipo, monto_centavos, motivo) VALUES (?, ?, ?, ?, ?)";
constexpr const char* SQL_HAY_ARQUEO = "SELECT 1 FROM arqueos WHERE fecha = ? LIMIT 1";
constexpr const char* SQL_NUEVO_ARQUEO =
    "INSERT INTO arqueos (fecha, hora, esperado_centavos, contado_centavos, diferencia_centavos, nota) "
    "VALUES (?, ?, ?, ?, ?, ?) RETURNING numero";

// Each payment to the cent the order screen and the ticket showed for it,
// then summed exactly.
long long ventas_en_efectivo(Conexion& c, const std::string& fecha)
{
    long long total = 0;
    for (const Fila& f : c.ejecutar(SQL_PAGOS_EN_EFECTIVO, {fecha, fin_de_prefijo(fecha), std::string(EFECTIVO)})) {
        const std::optional<long long> centavos = centavos_de(como_se_muestra(real(f.at(0))));
        if (!centavos)
            throw std::runtime_error("Un pago en efectivo del " + fecha + " no tiene un monto que se pueda contar.");
        total = sumar_centavos(total, *centavos);
    }
    return total;
}

EstadoCaja leer_estado(Conexion& c, const std::string& fecha)
{
    EstadoCaja e;
    const Filas fondo = c.ejecutar(SQL_FONDO, {fecha});
    e.hay_fondo = !fondo.empty();
    if (e.hay_fondo) e.cuenta.fondo = entero(fondo[0].at(0));
    e.cuenta.ventas_efectivo = ventas_en_efectivo(c, fecha);
    for (const Fila& f : c.ejecutar(SQL_MOVIMIENTOS, {fecha})) {
        const TipoMovimiento tipo =
            texto(f.at(1)) == texto_tipo(TipoMovimiento::Entrada) ? TipoMovimiento::Entrada : TipoMovimiento::Salida;
        e.cuenta.movimientos.push_back({texto(f.at(0)), tipo, entero(f.at(2)), texto(f.at(3))});
    }
    e.hay_arqueo = !c.ejecutar(SQL_HAY_ARQUEO, {fecha}).empty();
    return e;
}

// Written under another name and renamed once whole: a write that fails
// half-way (a full disk) leaves nothing under a count's name, so a number
// handed out again after the failure never meets a stale document.
void guardar_entero(const Diseno& diseno, const std::string& ruta)
{
    const std::string provisional = ruta + ".parcial";
    try {
        guardar_diseno(diseno, provisional);
        std::filesystem::rename(ruta_utf8(provisional), ruta_utf8(ruta));
    } catch (const std::exception&) {
        std::error_code ignorado;  // the write's own failure is the one to tell
        std::filesystem::remove(ruta_utf8(provisional), ignorado);
        throw;
    }
}

}  // namespace

EstadoCaja leer_estado_caja(const Rutas& rutas, const std::string& fecha)
{
    auto c = conectar(rutas);
    return leer_estado(*c, fecha);
}

void guardar_fondo_inicial(const Rutas& rutas, const Reloj& reloj, long long centavos)
{
    auto c = conectar(rutas);
    Transaccion t(*c);
    const std::string hoy = formatear(reloj.ahora(), FORMATO_DIA);
    // Checked under the write lock: another instance may have counted since.
    if (!c->ejecutar(SQL_HAY_ARQUEO, {hoy}).empty())
        throw std::runtime_error("Hoy ya hay un arqueo registrado; el fondo inicial no se puede cambiar.");
    c->ejecutar(SQL_GUARDAR_FONDO, {hoy, centavos});
    t.confirmar();
}

void registrar_movimiento_caja(const Rutas& rutas, const Reloj& reloj, TipoMovimiento tipo, long long centavos,
                               const std::string& motivo)
{
    auto c = conectar(rutas);
    const std::tm ahora = reloj.ahora();
    c->ejecutar(SQL_NUEVO_MOVIMIENTO, {formatear(ahora, FORMATO_DIA), formatear(ahora, FORMATO_HORA),
                                       std::string(texto_tipo(tipo)), centavos, motivo});
}

ArqueoGuardado registrar_arqueo(const Rutas& rutas, const Reloj& reloj, long long contado, const std::string& nota)
{
    auto c = conectar(rutas);
    // The expected amount is read under the write lock, so a sale or a
    // movement of another instance is either in it or comes after it.
    Transaccion t(*c);
    const std::tm ahora = reloj.ahora();
    Arqueo a;
    a.fecha = formatear(ahora, FORMATO_DIA);
    a.hora = formatear(ahora, FORMATO_HORA);
    a.cuenta = leer_estado(*c, a.fecha).cuenta;
    a.esperado = esperado_en_caja(a.cuenta);
    a.contado = contado;
    a.diferencia = restar_centavos(contado, a.esperado);
    a.nota = nota;
    a.numero = entero(
        c->ejecutar(SQL_NUEVO_ARQUEO, {a.fecha, a.hora, a.esperado, a.contado, a.diferencia, a.nota}).at(0).at(0));

    crear_carpeta(rutas.CIERRE_DIR);
    const std::string ruta = ruta_archivo(rutas.CIERRE_DIR, nombre_archivo_arqueo(a.fecha, a.numero));
    guardar_entero(disenar_reporte_arqueo(a), ruta);
    try {
        t.confirmar();
    } catch (const std::exception&) {
        std::error_code ignorado;  // the commit's own failure is the one to tell
        std::filesystem::remove(ruta_utf8(ruta), ignorado);
        throw;
    }
    return {std::move(a), ruta};
}
