#include "store/caja/cierre_datos.h"

// Day totals, closing records and the forgotten-day search.

#include <cmath>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "store/caja/reporte_ventas_datos.h"
#include "store/caja/sql_cierre.h"
#include "store/esquema.h"
#include "store/venta/sql_ventas.h"

namespace {

constexpr unsigned char BYTE_MAXIMO = 0xFF;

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
    // A payment's day (its first ten characters) is earlier than today
    // exactly when the payment's whole text is.
    const Filas dia = conectar(rutas)->ejecutar(SQL_DIA_PENDIENTE, {formatear(reloj.ahora(), FORMATO_DIA)});
    if (dia.empty()) return std::nullopt;
    return texto(dia[0][0]);
}

std::unique_ptr<Conexion> conectar(const Rutas& rutas)
{
    crear_carpeta(rutas.DB_DIR);
    auto c = std::make_unique<Conexion>(rutas.DB_PATH);
    crear_y_actualizar_tablas(*c);
    return c;
}
