/*
 * Parses the shared decimal grammar by consuming a string_view from the front: each reader strips
 * what it matched, and analizar_literal accepts only when nothing is left. The parts are views
 * into the caller's text and live only as long as it does.
 */
#include "core/comun/literal_decimal.h"

#include <algorithm>

namespace {

bool es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool es_digito(char c) { return c >= '0' && c <= '9'; }

std::string_view leer_digitos(std::string_view& t)
{
    std::size_t n = 0;
    while (n < t.size() && es_digito(t[n])) ++n;
    std::string_view digitos = t.substr(0, n);
    t.remove_prefix(n);
    return digitos;
}

bool leer_signo(std::string_view& t)
{
    if (t.empty() || (t.front() != '+' && t.front() != '-')) return false;
    const bool negativo = t.front() == '-';
    t.remove_prefix(1);
    return negativo;
}

}  // namespace

std::string_view sin_blancos_ascii(std::string_view s)
{
    while (!s.empty() && es_blanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && es_blanco(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<LiteralDecimal> analizar_literal(std::string_view t)
{
    LiteralDecimal l;
    l.negativo = leer_signo(t);
    // Taken after the sign and before the digits are consumed, cuerpo spans digits, point and
    // exponent; es_entero compares its length with the integer digits.
    l.cuerpo = t;
    l.enteros = leer_digitos(t);
    if (!t.empty() && t.front() == '.') {
        t.remove_prefix(1);
        l.decimales = leer_digitos(t);
    }
    // ".", "+" or "e5" has no digit and is refused; "5." and ".5" pass.
    if (l.enteros.empty() && l.decimales.empty()) return std::nullopt;
    if (!t.empty() && (t.front() == 'e' || t.front() == 'E')) {
        t.remove_prefix(1);
        l.exponente_negativo = leer_signo(t);
        l.exponente = leer_digitos(t);
        if (l.exponente.empty()) return std::nullopt;
    }
    if (!t.empty()) return std::nullopt;
    return l;
}

bool es_desbordamiento(const LiteralDecimal& l)
{
    // Where the first significant digit stands: 10^(posicion - 1).
    long long posicion = 0;
    // "120" gives posicion 3 (the 1 stands for 10^2), "0.005" gives -2 (the 5 for 10^-3); with the
    // exponent added, a positive sum means too large.
    if (const auto i = l.enteros.find_first_not_of('0'); i != std::string_view::npos)
        posicion = static_cast<long long>(l.enteros.size() - i);
    else if (const auto d = l.decimales.find_first_not_of('0'); d != std::string_view::npos)
        posicion = -static_cast<long long>(d);
    else
        return false;  // zero is never too large
    // The exponent saturates: past this size the answer no longer changes.
    constexpr long long TOPE = 1'000'000'000;
    long long exponente = 0;
    for (char c : l.exponente) exponente = std::min(TOPE, exponente * 10 + (c - '0'));
    return posicion + (l.exponente_negativo ? -exponente : exponente) > 0;
}
