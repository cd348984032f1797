#include "store/busqueda_productos.h"

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

namespace {

// How many candidates the index holds for a text, counted up to a limit.
const char* const SQL_CONTAR_CANDIDATOS =
    "SELECT COUNT(*) FROM (SELECT rowid FROM indice_nombres WHERE indice_nombres MATCH ? LIMIT ?)";

// A common text finds its 20 rows among the first best sellers: the walk in
// the statement's order ends within this many SQLite steps (some 700
// products), and nothing beats it. A rarer one would walk far, and is
// answered through the index instead.
constexpr int PASOS_RECORRIDO = 5000;
// A text whose trigrams all appear together in more names than this is
// still common: sorting that many candidates costs more than walking on to
// the 20th match.
constexpr long long CANDIDATOS_MAXIMOS = 500;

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
    for (std::size_t i = 0; i + LARGO_TRIGRAMA <= tramo.size(); i += LARGO_TRIGRAMA) inicios.push_back(i);
    if (inicios.back() + LARGO_TRIGRAMA < tramo.size()) inicios.push_back(tramo.size() - LARGO_TRIGRAMA);
    std::vector<std::string> salida;
    for (std::size_t i : inicios) salida.push_back(tramo[i] + tramo[i + 1] + tramo[i + 2]);
    return salida;
}

// The query routine's handling of a failure while reading.
Resultado fallo(std::string_view prefijo, const ErrorBD& e)
{
    std::cout << prefijo << e.what() << std::endl;
    return {false, {}, e.what()};
}

// Interrupts every statement of the connection after `pasos` steps while it
// lives.
class Presupuesto {
public:
    Presupuesto(Conexion& c, int pasos) : db_(c.crudo())
    {
        sqlite3_progress_handler(db_, pasos, [](void*) { return 1; }, nullptr);
    }
    ~Presupuesto() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    Presupuesto(const Presupuesto&) = delete;
    Presupuesto& operator=(const Presupuesto&) = delete;

private:
    sqlite3* db_;
};

// The statement walked in its own order within the budget; nothing when the
// budget ran out first.
std::optional<Filas> recorrido_acotado(Conexion& c, const Parametros& params)
{
    // Compiled before the budget starts: the first statement on a connection
    // also reads the schema.
    Sentencia s(c.crudo(), SQL_BUSCAR_PRODUCTOS);
    s.enlazar(params);
    Presupuesto presupuesto(c, PASOS_RECORRIDO);
    try {
        return s.todas();
    } catch (const ErrorBD& e) {
        if (e.codigo() != SQLITE_INTERRUPT) throw;
        return std::nullopt;
    }
}

Filas buscar_pedido(Conexion& c, const std::string& texto)
{
    const Parametros params{patron_busqueda(texto)};
    const std::string consulta = consulta_trigramas(texto);
    if (consulta.empty()) return c.ejecutar(SQL_BUSCAR_PRODUCTOS, params);
    if (std::optional<Filas> filas = recorrido_acotado(c, params)) return *filas;
    const long long candidatos = entero(c.ejecutar(SQL_CONTAR_CANDIDATOS, {consulta, CANDIDATOS_MAXIMOS}).at(0).at(0));
    if (candidatos >= CANDIDATOS_MAXIMOS) return c.ejecutar(SQL_BUSCAR_PRODUCTOS, params);
    return c.ejecutar(SQL_BUSCAR_PRODUCTOS_INDICE, {consulta, params[0]});
}

}  // namespace

std::string patron_busqueda(const std::string& texto)
{
    return "%" + texto + "%";
}

std::string consulta_trigramas(const std::string& texto)
{
    std::vector<std::string> trigramas;
    for (const auto& tramo : tramos_literales(texto))
        for (std::string& t : trigramas_de(tramo))
            if (std::find(trigramas.begin(), trigramas.end(), t) == trigramas.end())
                trigramas.push_back(std::move(t));
    std::string consulta;
    for (const std::string& t : trigramas) consulta += (consulta.empty() ? "" : " AND ") + entre_comillas(t);
    return consulta;
}

Resultado buscar_productos_pedido(const std::string& db_path, const std::string& texto, std::string_view prefijo)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    try {
        return {true, buscar_pedido(c, texto), {}};
    } catch (const ErrorBD& e) {
        return fallo(prefijo, e);
    }
}

Resultado buscar_productos_admin(const std::string& db_path, const std::string& texto, long long despues_de,
                                 int cuantas, std::string_view prefijo)
{
    const std::string patron = patron_busqueda(texto);
    const std::string consulta = consulta_trigramas(texto);
    const long long limite = cuantas;
    if (consulta.empty())
        return ejecutar_consulta(db_path, SQL_BUSCAR_PRODUCTOS_ADMIN, {patron, despues_de, limite}, prefijo);
    const Parametros params{consulta, despues_de, patron, limite};
    return ejecutar_consulta(db_path, SQL_BUSCAR_PRODUCTOS_ADMIN_INDICE, params, prefijo);
}
