#include "store/catalogo/busqueda_productos.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "store/motor/dialecto.h"
#include "store/motor/solo_sqlite.h"

namespace {

// How common a trigram is, read from the index itself: the id of the
// MUESTRA-th name that holds it. Ids grow with insertion, so a common
// trigram reaches that count early and a rare one late or never.
const char* const SQL_ALCANCE_TRIGRAMA =
    "SELECT rowid FROM indice_nombres WHERE indice_nombres MATCH ? LIMIT 1 OFFSET ?";
constexpr long long MUESTRA = 32;
// The trigrams a search asks the index for: the rarest three select about
// as few names as all of them, and a very common one ("de ") would cost a
// walk over most of the index.
constexpr std::size_t TRIGRAMAS_ELEGIDOS = 3;

// A common text finds its 20 rows among the first best sellers: the walk in
// the statement's order ends within this many SQLite steps (some 700
// products; 1,400 steps for "caf"), and nothing beats it. A rarer one would
// walk far, and is answered through the index instead.
constexpr int PASOS_RECORRIDO = 5000;
// About how many products the walk reads within that budget, and how many
// rows the order screen shows.
constexpr double PRODUCTOS_RECORRIDOS = 700;
constexpr double FILAS_PEDIDO = 20;
// The index path takes some 20 steps per candidate. Past 1,000 candidates
// (a text still common, or one whose capitals the index folds and LIKE does
// not) reading and sorting them costs more than walking on to the 20th
// match, which then runs without a limit.
constexpr int PASOS_INDICE = 20000;

constexpr int LARGO_TRIGRAMA = 3;

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> caracteres(const std::string& texto)
{
    std::vector<std::string> salida;
    for (unsigned char b : texto) {
        if ((b & 0xC0) != 0x80 || salida.empty()) salida.emplace_back();
        salida.back().push_back(static_cast<char>(b));
    }
    return salida;
}

// Runs between the wildcards "%" and "_", of three characters or more.
std::vector<std::vector<std::string>> tramos_literales(const std::string& texto)
{
    std::vector<std::vector<std::string>> tramos(1);
    for (std::string& c : caracteres(texto)) {
        if (c == "%" || c == "_")
            tramos.emplace_back();
        else
            tramos.back().push_back(std::move(c));
    }
    std::erase_if(tramos, [](const auto& t) { return t.size() < LARGO_TRIGRAMA; });
    return tramos;
}

// FTS5 string: between double quotes, a quote doubled.
std::string entre_comillas(const std::string& s)
{
    std::string salida = "\"";
    for (char ch : s) salida += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return salida + "\"";
}

// The trigrams that tile the run end to end, the last one flush with its
// end. Requiring every overlapping trigram selects hardly fewer names and
// costs a walk over each of them.
std::vector<std::string> trigramas_de(const std::vector<std::string>& tramo)
{
    std::vector<std::size_t> inicios;
    inicios.reserve(tramo.size() / LARGO_TRIGRAMA + 1);
    for (std::size_t i = 0; i + LARGO_TRIGRAMA <= tramo.size(); i += LARGO_TRIGRAMA) inicios.push_back(i);
    if (inicios.back() + LARGO_TRIGRAMA < tramo.size()) inicios.push_back(tramo.size() - LARGO_TRIGRAMA);
    std::vector<std::string> salida;
    salida.reserve(inicios.size());
    for (std::size_t i : inicios) salida.emplace_back(tramo[i]).append(tramo[i + 1]).append(tramo[i + 2]);
    return salida;
}

// The statement run within the budget; nothing when the budget ran out
// first.
std::optional<Filas> acotada(Conexion& c, const char* sql, const Parametros& params, int pasos)
{
    // Compiled before the budget starts: the first statement on a connection
    // also reads the schema.
    Sentencia s(c, sql);
    s.enlazar(params);
    Presupuesto presupuesto(c, pasos);
    try {
        return s.todas();
    } catch (const ErrorBD& e) {
        if (e.codigo() != SQLITE_INTERRUPT) throw;
        return std::nullopt;
    }
}

// Distinct, in the order typed.
std::vector<std::string> trigramas(const std::string& texto)
{
    std::vector<std::string> salida;
    for (const auto& tramo : tramos_literales(texto))
        for (std::string& t : trigramas_de(tramo))
            if (std::find(salida.begin(), salida.end(), t) == salida.end()) salida.push_back(std::move(t));
    return salida;
}

std::string todos_requeridos(const std::vector<std::string>& trigramas)
{
    std::string consulta;
    for (const std::string& t : trigramas) consulta += (consulta.empty() ? "" : " AND ") + entre_comillas(t);
    return consulta;
}

long long alcance(Sentencia& s, const std::string& trigrama)
{
    s.reiniciar();
    s.enlazar({entre_comillas(trigrama), MUESTRA - 1});
    const Filas f = s.todas();
    return f.empty() ? std::numeric_limits<long long>::max() : entero(f.at(0).at(0));
}

struct TrigramasRaros {
    std::vector<std::string> elegidos;  // the rarest, at most TRIGRAMAS_ELEGIDOS
    // Whether the names holding them all look too few for the walk to meet
    // 20 of them within its budget.
    bool escasos = false;
};

TrigramasRaros trigramas_raros(Conexion& c, const std::string& texto)
{
    std::vector<std::pair<long long, std::string>> por_alcance;
    const std::vector<std::string> todos = trigramas(texto);
    if (todos.empty()) return {};
    // Compiled once for all the trigrams of the text.
    Sentencia s(c, SQL_ALCANCE_TRIGRAMA);
    por_alcance.reserve(todos.size());
    for (const std::string& t : todos) por_alcance.emplace_back(alcance(s, t), t);
    std::stable_sort(por_alcance.begin(), por_alcance.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    TrigramasRaros raros;
    // Each trigram's share of the names is about MUESTRA / its reach (alcance); the
    // names holding all of them, about the product of the shares, taken as
    // independent.
    double parte = 1.0;
    for (auto& [hasta, t] : por_alcance) {
        if (raros.elegidos.size() == TRIGRAMAS_ELEGIDOS) break;
        parte *= std::min(1.0, static_cast<double>(MUESTRA) / static_cast<double>(hasta));
        raros.elegidos.push_back(std::move(t));
    }
    raros.escasos = parte * PRODUCTOS_RECORRIDOS < FILAS_PEDIDO;
    return raros;
}

// Where the name index is not a table of its own, it serves the plain
// statement.
Filas buscar_pedido(Conexion& c, const std::string& texto)
{
    const Dialecto& d = dialecto(c);
    const Parametros params{d.patron_like(patron_busqueda(texto))};
    if (!d.indice_nombres_aparte()) return c.ejecutar(SQL_BUSCAR_PRODUCTOS, params);
    const TrigramasRaros raros = trigramas_raros(c, texto);
    if (raros.elegidos.empty()) return c.ejecutar(SQL_BUSCAR_PRODUCTOS, params);
    // A text that the walk would not find 20 times within its budget goes
    // straight to the index: the walk would only spend its budget first.
    if (!raros.escasos)
        if (auto filas = acotada(c, SQL_BUSCAR_PRODUCTOS, params, PASOS_RECORRIDO)) return *filas;
    const Parametros por_indice{todos_requeridos(raros.elegidos), params[0]};
    if (auto filas = acotada(c, SQL_BUSCAR_PRODUCTOS_INDICE, por_indice, PASOS_INDICE)) return *filas;
    return c.ejecutar(SQL_BUSCAR_PRODUCTOS, params);
}

Filas buscar_admin(Conexion& c, const std::string& texto, long long desde, long long cuantas)
{
    const Dialecto& d = dialecto(c);
    const std::string patron = d.patron_like(patron_busqueda(texto));
    if (!d.indice_nombres_aparte()) return c.ejecutar(SQL_BUSCAR_PRODUCTOS_ADMIN, {patron, desde, cuantas});
    const std::string consulta = consulta_trigramas_raros(c, texto);
    if (consulta.empty()) return c.ejecutar(SQL_BUSCAR_PRODUCTOS_ADMIN, {patron, desde, cuantas});
    return c.ejecutar(SQL_BUSCAR_PRODUCTOS_ADMIN_INDICE, {consulta, desde, patron, cuantas});
}

}  // namespace

std::string patron_busqueda(const std::string& texto) { return "%" + texto + "%"; }

std::string consulta_trigramas(const std::string& texto) { return todos_requeridos(trigramas(texto)); }

std::string consulta_trigramas_raros(Conexion& c, const std::string& texto)
{
    return todos_requeridos(trigramas_raros(c, texto).elegidos);
}

Resultado buscar_productos_pedido(const std::string& db_path, const std::string& texto, std::string_view prefijo)
{
    return consultar_con(db_path, prefijo, [&](Conexion& c) { return buscar_pedido(c, texto); });
}

Resultado buscar_productos_admin(const std::string& db_path, const std::string& texto, long long desde, int cuantas,
                                 std::string_view prefijo)
{
    return consultar_con(db_path, prefijo, [&](Conexion& c) { return buscar_admin(c, texto, desde, cuantas); });
}
