/*
 * Counts money as whole cents in a long long: text forms, rounding of stored doubles,
 * overflow-checked sums and exact reading of typed amounts. leer_monto takes the grammar from
 * analizar_literal, then works on the digit string itself rather than a double, so "0.1" is
 * exactly 10 cents. A refusal comes back as a FalloMonto that mensaje_fallo turns into the user's
 * message.
 */
#include "core/comun/centavos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/comun/literal_decimal.h"

namespace {

constexpr long long CENTAVOS_POR_PESO = 100;
// At most 999,999,999,999.99: fourteen digits of cents.
constexpr int CIFRAS_MAXIMAS = 14;
// A double at or above this many cents is beyond a long long.
constexpr double TOPE_DOBLE = 9.2e18;

[[noreturn]] void desborde() { throw std::overflow_error("El importe es demasiado grande para la caja."); }

// The exponent's value, saturated: past this size the answer no longer
// changes.
long long valor_exponente(const LiteralDecimal& l)
{
    constexpr long long TOPE = 1'000'000'000;
    long long e = 0;
    for (char c : l.exponente) e = std::min(TOPE, e * 10 + (c - '0'));
    return l.exponente_negativo ? -e : e;
}

MontoLeido fallo(FalloMonto f) { return {std::nullopt, f}; }

}  // namespace

std::string texto_centavos(long long centavos)
{
    // Unsigned arithmetic, because negating the smallest long long overflows. -250 gives magnitud
    // 250, pesos 2, resto 50, "-2.50".
    const unsigned long long magnitud =
        centavos < 0 ? 0ULL - static_cast<unsigned long long>(centavos) : static_cast<unsigned long long>(centavos);
    char buf[32];
    const auto fin = std::to_chars(buf, buf + sizeof buf, magnitud / CENTAVOS_POR_PESO).ptr;
    const unsigned resto = static_cast<unsigned>(magnitud % CENTAVOS_POR_PESO);
    std::string s = centavos < 0 ? "-" : "";
    s.append(buf, fin);
    s += '.';
    s += static_cast<char>('0' + resto / 10);
    s += static_cast<char>('0' + resto % 10);
    return s;
}

std::string pesos(long long centavos)
{
    std::string s = "$";
    s += texto_centavos(centavos);
    return s;
}

std::optional<long long> centavos_de(double monto)
{
    const double escalado = monto * CENTAVOS_POR_PESO;
    // 9.2e18 sits just under the long long maximum (about 9.22e18), so llround never gets a value
    // it cannot return.
    if (!std::isfinite(escalado) || std::fabs(escalado) >= TOPE_DOBLE) return std::nullopt;
    return std::llround(escalado);
}

// Checked before adding: MSVC has no overflow built-ins, and a signed
// overflow is undefined.
std::optional<long long> suma_exacta(long long a, long long b)
{
    constexpr long long MAXIMO = std::numeric_limits<long long>::max();
    constexpr long long MINIMO = std::numeric_limits<long long>::min();
    if ((b > 0 && a > MAXIMO - b) || (b < 0 && a < MINIMO - b)) return std::nullopt;
    return a + b;
}

long long sumar_centavos(long long a, long long b)
{
    const std::optional<long long> r = suma_exacta(a, b);
    if (!r) desborde();
    return *r;
}

long long restar_centavos(long long a, long long b)
{
    // -b itself overflows for the smallest number.
    if (b == std::numeric_limits<long long>::min()) {
        // a - b is a + 2^63 here: it overflows exactly when a >= 0, while -1 - min gives the
        // maximum.
        if (a >= 0) desborde();
        return a - b;
    }
    return sumar_centavos(a, -b);
}

MontoLeido leer_monto(std::string_view texto)
{
    std::string limpio(sin_blancos_ascii(texto));
    if (limpio.empty()) return fallo(FalloMonto::Vacio);
    // "148,50" reads as 148.50, but "1,234.50" then holds two points and is refused as not
    // numeric.
    std::replace(limpio.begin(), limpio.end(), ',', '.');
    const std::optional<LiteralDecimal> l = analizar_literal(limpio);
    if (!l) return fallo(FalloMonto::NoNumerico);

    // The value is cifras × 10^escala cents.
    std::string cifras = std::string(l->enteros) + std::string(l->decimales);
    const auto primera = cifras.find_first_not_of('0');
    // An all-zero amount ("0", "-0.00", "0e5") is zero cents before the sign is checked, so a
    // negative zero is accepted.
    if (primera == std::string::npos) return {0, {}};
    if (l->negativo) return fallo(FalloMonto::Negativo);
    cifras.erase(0, primera);
    // cifras read as whole cents times 10^escala: "1.5" gives "15" and escala 0 - 1 + 2 = 1, so
    // 150; "1.234" gives escala -1.
    long long escala = valor_exponente(*l) - static_cast<long long>(l->decimales.size()) + 2;
    // "2.500" (2500, escala -1) becomes 250 with escala 0 instead of being refused; cifras keeps
    // its nonzero first digit.
    while (escala < 0 && cifras.back() == '0') {
        cifras.pop_back();
        ++escala;
    }
    if (escala < 0) return fallo(FalloMonto::MasDeDosDecimales);
    // Counting digits before appending zeros keeps from_chars inside a long long and a saturated
    // exponent from building a huge string.
    if (static_cast<long long>(cifras.size()) + escala > CIFRAS_MAXIMAS) return fallo(FalloMonto::DemasiadoGrande);
    cifras.append(static_cast<std::size_t>(escala), '0');
    long long centavos = 0;
    std::from_chars(cifras.data(), cifras.data() + cifras.size(), centavos);
    return {centavos, {}};
}

const char* mensaje_fallo(FalloMonto fallo)
{
    switch (fallo) {
    case FalloMonto::Vacio: return "Ingrese un monto.";
    case FalloMonto::NoNumerico: return "El monto debe ser numérico.";
    case FalloMonto::Negativo: return "El monto no puede ser negativo.";
    case FalloMonto::MasDeDosDecimales: return "El monto no puede tener más de dos decimales.";
    case FalloMonto::DemasiadoGrande: return "El monto es demasiado grande.";
    }
    return "El monto debe ser numérico.";
}
