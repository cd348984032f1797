#include "core/numero_decimal.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

bool es_blanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool es_digito(char c) { return c >= '0' && c <= '9'; }

std::string_view recortar(std::string_view t)
{
    while (!t.empty() && es_blanco(t.front())) t.remove_prefix(1);
    while (!t.empty() && es_blanco(t.back())) t.remove_suffix(1);
    return t;
}

// The parts of a number that passed the check, for telling an overflow from
// an underflow when the conversion runs out of range.
struct Partes {
    std::string_view enteros;
    std::string_view decimales;
    bool exponente_negativo = false;
    std::string_view exponente;
};

std::string_view leer_digitos(std::string_view& t)
{
    std::size_t n = 0;
    while (n < t.size() && es_digito(t[n])) ++n;
    std::string_view digitos = t.substr(0, n);
    t.remove_prefix(n);
    return digitos;
}

std::optional<Partes> partir(std::string_view t)
{
    t = recortar(t);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    Partes p;
    p.enteros = leer_digitos(t);
    if (!t.empty() && t.front() == '.') {
        t.remove_prefix(1);
        p.decimales = leer_digitos(t);
    }
    if (p.enteros.empty() && p.decimales.empty()) return std::nullopt;
    if (!t.empty() && (t.front() == 'e' || t.front() == 'E')) {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
            p.exponente_negativo = t.front() == '-';
            t.remove_prefix(1);
        }
        p.exponente = leer_digitos(t);
        if (p.exponente.empty()) return std::nullopt;
    }
    if (!t.empty()) return std::nullopt;
    return p;
}

// True when a number that the conversion could not represent is too large
// rather than too small: its first non-zero digit stands at a positive power
// of ten once the exponent is applied.
bool es_desbordamiento(const Partes& p)
{
    const std::string digitos = std::string(p.enteros) + std::string(p.decimales);
    const std::size_t primero = digitos.find_first_not_of('0');
    long long potencia = static_cast<long long>(p.enteros.size()) - static_cast<long long>(primero);
    // The exponent saturates: past this size the answer no longer changes.
    long long exponente = 0;
    for (char c : p.exponente) {
        exponente = exponente * 10 + (c - '0');
        if (exponente > 100000) break;
    }
    potencia += p.exponente_negativo ? -exponente : exponente;
    return potencia > 0;
}

}  // namespace

bool es_numero_decimal(std::string_view texto) { return partir(texto).has_value(); }

std::optional<double> leer_numero_decimal(std::string_view texto)
{
    const auto partes = partir(texto);
    if (!partes) return std::nullopt;
    std::string_view t = recortar(texto);
    const bool negativo = t.front() == '-';
    if (t.front() == '+' || t.front() == '-') t.remove_prefix(1);
    double valor = 0.0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), valor);
    if (ec == std::errc::result_out_of_range) {
        if (es_desbordamiento(*partes)) return std::nullopt;
        valor = 0.0;
    } else if (ec != std::errc() || fin != t.data() + t.size()) {
        return std::nullopt;
    }
    return negativo ? -valor : valor;
}
