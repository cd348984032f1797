#include "store/caja/cierre_datos.h"

// Day totals, closing records and the forgotten-day search.

#include <cmath>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "store/caja/reporte_ventas_datos.h"
#include "store/caja/sql_cierre.h"
#include "store/esquema.h"
#include "store/motor/dialecto.h"
#include "store/venta/sql_ventas.h"

namespace {

constexpr unsigned char BYTE_MAXIMO = 0xFF;
// A payment's day is the first ten characters of its text.
constexpr long long LARGO_DIA = 10;

// Amounts added in whole cents, exactly. A sum that cents can no longer
// count, or that a double no longer holds to the cent, is no number at all:
// totales_finitos then refuses the day instead of a total that lost cents.
class Suma {
public:
    void sumar(double monto)
    {
        const std::optional<long long> c = centavos_de(monto);
        const std::optional<long long> suma = c && exacta_ ? suma_exacta(centavos_, *c) : std::nullopt;
        exacta_ = suma && *suma <= CENTAVOS_EN_UN_DOBLE && *suma >= -CENTAVOS_EN_UN_DOBLE;
        if (exacta_) centavos_ = *suma;
    }

    double valor() const { return exacta_ ? static_cast<double>(centavos_) / 100.0 : HUGE_VAL; }

private:
    // 2^53: every whole number up to here is a double.
    static constexpr long long CENTAVOS_EN_UN_DOBLE = 9'007'199'254'740'992;
    bool exacta_ = true;
    long long centavos_ = 0;
};

Filas ejecutar_de_nuevo(Sentencia& s, const Parametros& params)
{
    s.reiniciar();
    s.enlazar(params);
    return s.todas();
}

// How far the search has got: every payment below this point has a closed
// day. The point lies just before `texto` when `incluye_texto`, just after
// it otherwise.
struct Frontera {
    std::string texto;
    bool incluye_texto = true;
};

// The frontier just past the payments whose day is the closed day `dia`, a
// text of `caracteres` characters, given that none lies below `dia` itself.
Frontera frontera_tras(const std::string& dia, long long caracteres)
{
    // Ten characters: the day of every text that begins with it.
    if (caracteres == LARGO_DIA) return {fin_de_prefijo(dia), true};
    // Fewer: the day only of that very text.
    if (caracteres < LARGO_DIA) return {dia, false};
    // More: the day of no text at all.
    return {dia, true};
}

// The search on a file, where a seek costs a few microseconds: walking the
// records here is quicker than the one statement a server gets. `hoy` is
// today's text.
std::optional<std::string> recorrer_cierres(Conexion& c, const std::string& hoy)
{
    // One read transaction for the whole search: the file is locked once
    // instead of at every seek. Closing the connection ends it.
    c.ejecutar("BEGIN");
    Sentencia desde(c, SQL_PRIMER_PAGO_DESDE);
    Sentencia tras(c, SQL_PRIMER_PAGO_TRAS);
    // The day of the first payment from the frontier up to `hasta`.
    auto primer_dia = [&](const Frontera& f, const std::string& hasta) -> std::optional<std::string> {
        const Filas p = ejecutar_de_nuevo(f.incluye_texto ? desde : tras, {f.texto, hasta});
        if (p.empty()) return std::nullopt;
        return texto(p[0][0]);
    };

    // Walk the closed days in order. Between the frontier and the next
    // closed day no payment may lie: the first one there has an open day,
    // and it is the earliest, since the days of the payments follow the
    // order of their texts. Consecutive days usually leave nothing between
    // them (the frontier after 2026-03-14 is 2026-03-15), so the payments
    // are read only at the few gaps in between.
    Frontera f;
    for (const Fila& cierre : c.ejecutar(SQL_CIERRES_ANTES_DE, {hoy})) {
        const std::string dia = texto(cierre[0]);
        // A record past the frontier's text leaves a gap to look into; one
        // below it (a longer text that begins with a closed day) is no day.
        if (dia < f.texto) continue;
        if (f.texto < dia)
            if (auto abierto = primer_dia(f, dia)) return abierto;
        f = frontera_tras(dia, entero(cierre[1]));
    }
    return primer_dia(f, hoy);
}

}  // namespace

std::string fin_de_prefijo(std::string prefijo)
{
    // Raise the last byte that can be raised and cut what follows it: every
    // text that begins with the prefix sorts below the result, every other
    // text at or above the prefix sorts at or above it.
    while (!prefijo.empty() && static_cast<unsigned char>(prefijo.back()) == BYTE_MAXIMO) prefijo.pop_back();
    // The empty prefix begins every text. UTF-8 never uses the byte 0xFF, so
    // a text made of it sorts above every text SQLite stores.
    if (prefijo.empty()) return std::string(1, static_cast<char>(BYTE_MAXIMO));
    prefijo.back() = static_cast<char>(static_cast<unsigned char>(prefijo.back()) + 1);
    return prefijo;
}

DatosDia obtener_datos_dia(const Rutas& rutas, const std::string& fecha)
{
    auto c = conectar(rutas);
    const Parametros rango{fecha, fin_de_prefijo(fecha)};
    // Each payment as the order screen and the ticket showed it, so that the
    // Efectivo line is what the cash count adds up.
    std::vector<std::pair<std::string, Suma>> metodos;
    Suma total;
    for (const Fila& f : c->ejecutar(SQL_DESGLOSE_DIA, rango)) {
        const std::string metodo = texto(f.at(0));
        if (metodos.empty() || metodos.back().first != metodo) metodos.emplace_back(metodo, Suma{});
        if (es_nulo(f.at(1))) continue;  // as SUM skips it
        const double monto = como_se_muestra(real(f.at(1)));
        metodos.back().second.sumar(monto);
        total.sumar(monto);
    }
    DatosDia datos;
    datos.total = total.valor();
    for (const auto& [metodo, suma] : metodos) datos.desglose.emplace_back(metodo, suma.valor());
    return datos;
}

bool totales_finitos(const DatosDia& datos)
{
    if (!std::isfinite(datos.total)) return false;
    for (const auto& [metodo, monto] : datos.desglose)
        if (!std::isfinite(monto)) return false;
    return true;
}

void registrar_cierre_db(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total)
{
    auto c = conectar(rutas);
    Transaccion t(*c);
    for (const Paso& p : pasos_registrar_cierre(fecha, total, formatear(reloj.ahora(), FORMATO_HORA)))
        c->ejecutar(p.sql, p.params);
    t.confirmar();
}

std::vector<Paso> pasos_registrar_cierre(const std::string& fecha, double total, const std::string& hora)
{
    std::vector<Paso> pasos{{SQL_REGISTRAR_CIERRE, {fecha, total, hora}}};
    for (Paso& p : pasos_cierre_z(fecha)) pasos.push_back(std::move(p));
    return pasos;
}

std::string linea_cierre_z_de(const Filas& filas_z) { return texto_cierre_z(cierre_z_de(filas_z.at(0))); }

bool dia_con_tickets(const Rutas& rutas, const std::string& fecha)
{
    return !conectar(rutas)->ejecutar(sql_ventas::TICKET_DEL_DIA, {fecha, fin_de_prefijo(fecha)}).empty();
}

std::string linea_cierre_z(const Rutas& rutas, const std::string& fecha)
{
    return texto_cierre_z(prever_cierre_z(*conectar(rutas), fecha));
}

std::optional<std::string> verificar_cierre_pendiente(const Rutas& rutas, const Reloj& reloj)
{
    auto c = conectar(rutas);
    // A payment's day (its first ten characters) is earlier than today
    // exactly when the payment's whole text is.
    const std::string hoy = formatear(reloj.ahora(), FORMATO_DIA);
    if (!dialecto(*c).viaje_por_sentencia()) return recorrer_cierres(*c, hoy);
    const Filas dia = c->ejecutar(SQL_DIA_PENDIENTE, {hoy});
    if (es_nulo(dia.at(0).at(0))) return std::nullopt;
    return texto(dia[0][0]);
}

std::unique_ptr<Conexion> conectar(const Rutas& rutas)
{
    crear_carpeta(rutas.DB_DIR);
    auto c = std::make_unique<Conexion>(rutas.DB_PATH);
    crear_y_actualizar_tablas(*c);
    return c;
}
