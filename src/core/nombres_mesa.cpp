#include "core/nombres_mesa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QList>

QString normalizar_nombre_mesa(const QString& nombre)
{
    // replace() collects the matches in the original text, so a "mesa" that
    // a removal joins together stays: "mesmesaa" keeps "mesa".
    QString t = nombre.trimmed().toLower().replace(QStringLiteral("mesa"), QString()).trimmed();
    if (t.isEmpty()) return t;
    const int primero = t.front().isHighSurrogate() && t.size() > 1 ? 2 : 1;
    return t.left(primero).toUpper() + t.mid(primero);
}

namespace {

bool dice_mesa(const QString& nombre) { return nombre.toLower().contains(QStringLiteral("mesa")); }

// Walks code points, so that digits outside the basic plane count too.
bool solo_digitos(const QString& nombre)
{
    const QList<uint> puntos = nombre.toUcs4();
    return !puntos.isEmpty() && std::all_of(puntos.begin(), puntos.end(), [](uint c) { return QChar::isDigit(c); });
}

}  // namespace

QString etiqueta_mapa(const QString& nombre) { return dice_mesa(nombre) ? nombre : QStringLiteral("Mesa ") + nombre; }

QString etiqueta_cliente(const QString& nombre)
{
    if (solo_digitos(nombre)) return QStringLiteral("Mesa ") + nombre;
    if (dice_mesa(nombre)) return QStringLiteral("Mesa ") + normalizar_nombre_mesa(nombre);
    return nombre;
}

namespace {

// SQLite's own idea of white space and digits: ASCII only.
bool es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool es_digito(char c) { return c >= '0' && c <= '9'; }

std::string_view sin_blancos(std::string_view s)
{
    while (!s.empty() && es_blanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && es_blanco(s.back())) s.remove_suffix(1);
    return s;
}

// The parts of a well-formed literal: [+-] digits [. digits] [e [+-] digits],
// with at least one digit before the exponent.
struct Literal {
    bool negativo = false;
    std::string_view cuerpo;  // without the sign
    std::string_view enteros, decimales, exponente;
    bool exponente_negativo = false;
    bool es_entero() const { return cuerpo.size() == enteros.size(); }
};

std::size_t digitos_desde(std::string_view s, std::size_t i)
{
    std::size_t j = i;
    while (j < s.size() && es_digito(s[j])) ++j;
    return j - i;
}

std::optional<Literal> analizar(std::string_view s)
{
    Literal l;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) l.negativo = s[i++] == '-';
    l.cuerpo = s.substr(i);
    l.enteros = s.substr(i, digitos_desde(s, i));
    i += l.enteros.size();
    if (i < s.size() && s[i] == '.') {
        l.decimales = s.substr(i + 1, digitos_desde(s, i + 1));
        i += 1 + l.decimales.size();
    }
    if (l.enteros.empty() && l.decimales.empty()) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) l.exponente_negativo = s[i++] == '-';
        l.exponente = s.substr(i, digitos_desde(s, i));
        if (l.exponente.empty()) return std::nullopt;
        i += l.exponente.size();
    }
    if (i != s.size()) return std::nullopt;
    return l;
}

// A literal beyond the range of a double: SQLite reads it as an infinity
// when it is too large and as zero when it is too small. Which of the two
// follows from the decimal position of its first significant digit.
double fuera_de_rango(const Literal& l)
{
    constexpr long long TOPE = 1'000'000'000;
    long long exponente = 0;
    for (char c : l.exponente) exponente = std::min(TOPE, exponente * 10 + (c - '0'));
    if (l.exponente_negativo) exponente = -exponente;
    const auto primero = l.enteros.find_first_not_of('0');
    long long posicion = 0;
    if (primero != std::string_view::npos)
        posicion = static_cast<long long>(l.enteros.size() - primero);
    else
        posicion = -static_cast<long long>(l.decimales.find_first_not_of('0'));
    const double valor = posicion + exponente > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return l.negativo ? -valor : valor;
}

constexpr double DOS_A_LA_63 = 9223372036854775808.0;

// SQLite keeps a whole real as a real at -2^63 itself, hence the open bound.
bool entero_exacto(double r) { return r > -DOS_A_LA_63 && r < DOS_A_LA_63 && r == std::trunc(r); }

// A real left as a real after the conversion can still equal an integer,
// but only at the edge of the 64-bit range; SQLite compares them exactly.
bool real_igual_a_entero(double r, long long n)
{
    return r >= -DOS_A_LA_63 && r < DOS_A_LA_63 && r == std::trunc(r) && static_cast<long long>(r) == n;
}

struct Igual {
    bool operator()(long long a, long long b) const { return a == b; }
    bool operator()(double a, double b) const { return a == b; }
    bool operator()(double a, long long b) const { return real_igual_a_entero(a, b); }
    bool operator()(long long a, double b) const { return real_igual_a_entero(b, a); }
};

}  // namespace

std::optional<NumeroSQLite> numero_de_nombre(std::string_view nombre)
{
    std::string_view s = sin_blancos(nombre);
    const auto literal = analizar(s);
    if (!literal) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);  // from_chars takes only a minus sign
    const char* fin = s.data() + s.size();
    if (literal->es_entero()) {
        long long n = 0;
        if (std::from_chars(s.data(), fin, n).ec == std::errc{}) return n;
    }
    double r = 0.0;
    if (std::from_chars(s.data(), fin, r).ec == std::errc::result_out_of_range) r = fuera_de_rango(*literal);
    if (entero_exacto(r)) return static_cast<long long>(r);
    return r;
}

bool mismo_numero(std::string_view a, std::string_view b)
{
    const auto x = numero_de_nombre(a), y = numero_de_nombre(b);
    return x && y && std::visit(Igual{}, *x, *y);
}
