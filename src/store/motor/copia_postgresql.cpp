/*
 * Copies a café's SQLite file into an empty PostgreSQL server. copiar_a_postgresql checks that the
 * file exists, opens both databases and sets both up with `preparar`. It then lists the file's
 * tables and refuses any table the server lacks or any that already holds a row. Inside one server
 * transaction it copies each table in batches (copiar_tabla), moves its identity sequences past
 * the file's ids (ajustar_secuencias) and compares row counts and money sums (comprobar). Any
 * throw before confirmar() leaves the Transaccion to roll back, so the server keeps none of the
 * copy.
 */
#include "store/motor/copia_postgresql.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "core/comun/ruta_utf8.h"
#include "store/motor/conexion.h"

namespace fs = std::filesystem;

namespace {

// Rows sent in one statement: a round trip per row would take minutes over
// two million payments.
constexpr std::size_t FILAS_POR_TANDA = 200;

// Names come from the file, which anyone may have edited: always quoted, a
// quote inside doubled, so a name can never be read as SQL.
std::string identificador(const std::string& nombre)
{
    // Each double quote is doubled and the whole name wrapped, so ab"c becomes "ab""c".
    std::string salida = "\"";
    for (char c : nombre) salida += c == '"' ? std::string("\"\"") : std::string(1, c);
    return salida + "\"";
}

std::vector<std::string> tablas_del_archivo(Conexion& archivo)
{
    std::vector<std::string> tablas;
    // The substring index is rebuilt from the products on the server side;
    // SQLite's own bookkeeping is not data.
    for (const Fila& f : archivo.ejecutar("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite_%' AND name NOT LIKE 'indice_nombres%' ORDER BY name"))
        tablas.push_back(texto(f.at(0)));
    return tablas;
}

// Columns come in cid order, and the same list builds both the SELECT and the INSERT, so values
// line up by position.
std::vector<std::string> columnas_del_archivo(Conexion& archivo, const std::string& tabla)
{
    std::vector<std::string> columnas;
    for (const Fila& f : archivo.ejecutar("SELECT name FROM pragma_table_info(?) ORDER BY cid", {tabla}))
        columnas.push_back(texto(f.at(0)));
    return columnas;
}

bool existe_en_servidor(Conexion& servidor, const std::string& tabla)
{
    return !servidor
                .ejecutar(
                    "SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                    "AND table_name = ?",
                    {tabla})
                .empty();
}

// A column named "_centavos" alone is not money, because the name must be longer than the suffix;
// "total_centavos" is.
bool es_de_dinero(const std::string& columna)
{
    const std::string sufijo = "_centavos";
    return columna == "monto" || columna == "precio" || columna == "total"
           || (columna.size() > sufijo.size() && columna.ends_with(sufijo));
}

std::string lista(const std::vector<std::string>& columnas, const std::string& prefijo = "")
{
    std::string salida;
    for (const std::string& c : columnas) salida += (salida.empty() ? "" : ", ") + prefijo + identificador(c);
    return salida;
}

// Builds one multi-row INSERT: 3 columns and 2 rows give VALUES (?, ?, ?), (?, ?, ?), whose
// placeholders are filled row after row from a flat parameter list.
std::string insercion(const std::string& tabla, const std::vector<std::string>& columnas, std::size_t filas)
{
    std::string marcas = "(";
    for (std::size_t i = 0; i < columnas.size(); ++i) marcas += i ? ", ?" : "?";
    marcas += ")";
    std::string sql = "INSERT INTO " + identificador(tabla) + " (" + lista(columnas) + ") VALUES ";
    for (std::size_t i = 0; i < filas; ++i) sql += (i ? ", " : "") + marcas;
    return sql;
}

long long copiar_tabla(Conexion& archivo, Conexion& servidor, const std::string& tabla,
                       const std::vector<std::string>& columnas)
{
    Parametros tanda;
    std::size_t en_tanda = 0;
    long long copiadas = 0;
    // An empty batch sends nothing, so a table with no rows issues no INSERT; the final call after
    // the loop sends the last partial batch.
    auto enviar = [&] {
        if (en_tanda == 0) return;
        servidor.ejecutar(insercion(tabla, columnas, en_tanda), tanda);
        copiadas += static_cast<long long>(en_tanda);
        tanda.clear();
        en_tanda = 0;
    };
    Sentencia filas(archivo, "SELECT " + lista(columnas) + " FROM " + identificador(tabla));
    filas.cada_fila([&](const Fila& f) {
        // Row values are appended flat, in column order, which is the order the INSERT's
        // placeholders expect.
        tanda.insert(tanda.end(), f.begin(), f.end());
        if (++en_tanda == FILAS_POR_TANDA) enviar();
    });
    enviar();
    return copiadas;
}

// A column declared INTEGER PRIMARY KEY AUTOINCREMENT on the file is an
// identity column on the server: its next value must follow the highest id
// the file ever gave out, also one of a row deleted since.
void ajustar_secuencias(Conexion& archivo, Conexion& servidor, const std::string& tabla)
{
    for (const Fila& f : servidor.ejecutar("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                           "current_schema() AND table_name = ? AND is_identity = 'YES'",
                                           {tabla})) {
        const std::string columna = texto(f.at(0));
        // Starts from the file's AUTOINCREMENT counter (0 when the table has no sqlite_sequence
        // row) and raises it to the server's max id. When both are 0 the sequence is left as it
        // is.
        long long mayor = 0;
        for (const Fila& s : archivo.ejecutar("SELECT seq FROM sqlite_sequence WHERE name = ?", {tabla}))
            mayor = entero(s.at(0));
        const Filas maximo =
            servidor.ejecutar("SELECT max(" + identificador(columna) + ") FROM " + identificador(tabla));
        if (!maximo.empty() && !es_nulo(maximo[0][0])) mayor = std::max(mayor, entero(maximo[0][0]));
        if (mayor > 0)
            servidor.ejecutar("SELECT setval(pg_get_serial_sequence(?, ?), ?)", {identificador(tabla), columna, mayor});
    }
}

bool iguales(double a, double b)
{
    // The tolerance is relative: 1000.0 and 1000.0000000005 differ by 5e-10, under 1e-6, and count
    // as equal. Non-finite values match only when exactly equal, so NaN never does.
    if (a == b) return true;
    // The same values added in another order may differ in the last bits.
    return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

void comprobar(Conexion& archivo, Conexion& servidor, const std::string& tabla,
               const std::vector<std::string>& columnas, long long copiadas)
{
    const std::string contar = "SELECT count(*) FROM " + identificador(tabla);
    // Both sides must hold exactly the number of rows sent. This catches rows the SELECT missed as
    // well as rows the server had already.
    const long long en_archivo = entero(archivo.ejecutar(contar).at(0).at(0));
    const long long en_servidor = entero(servidor.ejecutar(contar).at(0).at(0));
    if (en_archivo != copiadas || en_servidor != copiadas)
        throw std::runtime_error("La tabla " + tabla + " tiene " + std::to_string(en_archivo)
                                 + " filas en el archivo y " + std::to_string(en_servidor)
                                 + " en el servidor: no se copió nada.");
    for (const std::string& columna : columnas) {
        if (!es_de_dinero(columna)) continue;
        // Both engines read DOUBLE PRECISION as a floating-point type.
        const std::string sumar =
            "SELECT sum(CAST(" + identificador(columna) + " AS DOUBLE PRECISION)) FROM " + identificador(tabla);
        const double a = real(archivo.ejecutar(sumar).at(0).at(0));
        const double b = real(servidor.ejecutar(sumar).at(0).at(0));
        if (!iguales(a, b)) {
            std::string motivo = "La suma de ";
            motivo.append(tabla).append(".").append(columna);
            throw std::runtime_error(motivo + " no coincide entre el archivo y el servidor: no se copió nada.");
        }
    }
}

}  // namespace

std::vector<TablaCopiada> copiar_a_postgresql(const std::string& archivo_bd, const std::string& servidor_bd,
                                              const std::function<void(Conexion&)>& preparar)
{
    // Opening a missing file would create an empty one and copy nothing.
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as not found.
    if (!fs::is_regular_file(ruta_utf8(archivo_bd), ec))
        throw std::runtime_error("No se encontró la base de datos " + archivo_bd + ".");
    Conexion archivo(archivo_bd);
    preparar(archivo);
    Conexion servidor(servidor_bd);
    preparar(servidor);

    const std::vector<std::string> tablas = tablas_del_archivo(archivo);
    // Everything written to the server from here on belongs to this transaction, committed only at
    // the end.
    Transaccion t(servidor);
    // Every table is checked before any row is copied, so a refusal leaves the server untouched.
    for (const std::string& tabla : tablas) {
        if (!existe_en_servidor(servidor, tabla))
            throw std::runtime_error("La tabla " + tabla + " del archivo no es del programa y no existe en el "
                                     + "servidor: no se copió nada.");
        if (!servidor.ejecutar("SELECT 1 FROM " + identificador(tabla) + " LIMIT 1").empty())
            throw std::runtime_error("La base de datos del servidor no está vacía (la tabla " + tabla
                                     + " tiene datos): no se copió nada.");
    }
    std::vector<TablaCopiada> copiadas;
    for (const std::string& tabla : tablas) {
        const std::vector<std::string> columnas = columnas_del_archivo(archivo, tabla);
        long long filas = 0;
        try {
            filas = copiar_tabla(archivo, servidor, tabla, columnas);
            ajustar_secuencias(archivo, servidor, tabla);
        } catch (const ErrorBD& e) {
            throw std::runtime_error("No se pudo copiar la tabla " + tabla + ": " + e.what() + "\nNo se copió nada.");
        }
        comprobar(archivo, servidor, tabla, columnas, filas);
        copiadas.push_back({tabla, filas});
    }
    t.confirmar();
    return copiadas;
}
