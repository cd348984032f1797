#include "core/mesas/nombres_mesa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QList>

#include "core/comun/literal_decimal.h"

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

// A literal beyond the range of a double: SQLite reads it as an infinity
// when it is too large and as zero when it is too small.
double fuera_de_rango(const LiteralDecimal& l)
{
    const double valor = es_desbordamiento(l) ? std::numeric_limits<double>::infinity() : 0.0;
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
    // SQLite's own idea of white space and digits: ASCII only.
    std::string_view s = sin_blancos_ascii(nombre);
    const auto literal = analizar_literal(s);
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
