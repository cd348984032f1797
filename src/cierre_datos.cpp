// Day totals, closing records and the forgotten-day search.

#include "cierre_sql.h"
#include "cierre_utils.h"

namespace {

constexpr unsigned char BYTE_MAXIMO = 0xFF;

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
    DatosDia datos;
    datos.total = real(c->ejecutar(SQL_TOTAL_DIA, rango).at(0).at(0));
    for (const Fila& f : c->ejecutar(SQL_DESGLOSE_DIA, rango))
        datos.desglose.emplace_back(texto(f.at(0)), real(f.at(1)));
    return datos;
}

void registrar_cierre_db(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total)
{
    auto c = conectar(rutas);
    c->ejecutar(SQL_REGISTRAR_CIERRE, {fecha, total, formatear(reloj.ahora(), FORMATO_HORA)});
}

std::optional<std::string> verificar_cierre_pendiente(const Rutas& rutas, const Reloj& reloj)
{
    auto c = conectar(rutas);
    // A payment's day (its first ten characters) is earlier than today
    // exactly when the payment's whole text is, so the seeks stop at today.
    const std::string hoy = formatear(reloj.ahora(), FORMATO_DIA);
    // Visit each distinct day once, in order, through the index: seek the
    // first payment past the cursor, and when its day is closed move the
    // cursor past every payment of that day.
    std::string cursor;
    const char* busqueda = SQL_PRIMER_PAGO_DESDE;
    for (;;) {
        const Filas primero = c->ejecutar(busqueda, {cursor, hoy});
        if (primero.empty()) return std::nullopt;
        const std::string fecha = texto(primero[0][0]);
        std::string dia = texto(primero[0][1]);
        if (c->ejecutar(SQL_DIA_CERRADO, {dia}).empty()) return dia;
        if (fecha == dia) {
            // A text of ten characters or fewer is its own day: skip the
            // payments with that very text.
            cursor = std::move(dia);
            busqueda = SQL_PRIMER_PAGO_TRAS;
        } else {
            // A longer text has a full ten-character day, which is the day of
            // every text that begins with it.
            cursor = fin_de_prefijo(std::move(dia));
            busqueda = SQL_PRIMER_PAGO_DESDE;
        }
    }
}
