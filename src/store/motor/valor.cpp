#include "store/motor/valor.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/comun/literal_decimal.h"

ErrorBD::ErrorBD(const std::string& mensaje, int codigo, std::string estado)
    : std::runtime_error(mensaje), codigo_(codigo), estado_(std::move(estado))
{
}

bool estado_sin_servidor(std::string_view estado) { return estado.starts_with("08") || estado.starts_with("57P0"); }

namespace {

// Stored texts are read with std::from_chars, never through the C library's
// locale, which the toolkit sets to the system's (a Spanish one reads "2.5"
// as 2). They take what strtod and strtoll take in the C locale: blanks, one
// optional sign, then the leading number; cifras is empty when a second sign
// follows.
struct NumeroAlInicio {
    bool negativo = false;
    std::string_view cifras;
};

NumeroAlInicio numero_al_inicio(std::string_view t)
{
    t = sin_blancos_ascii(t);
    NumeroAlInicio n;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        n.negativo = t.front() == '-';
        t.remove_prefix(1);
    }
    if (!t.empty() && t.front() != '+' && t.front() != '-') n.cifras = t;
    return n;
}

double real_de_texto(std::string_view t)
{
    const NumeroAlInicio n = numero_al_inicio(t);
    double valor = 0.0;
    const auto [fin, ec] = std::from_chars(n.cifras.data(), n.cifras.data() + n.cifras.size(), valor);
    if (ec == std::errc::result_out_of_range) {
        const auto literal = analizar_literal(std::string_view(n.cifras.data(), fin - n.cifras.data()));
        valor = literal && es_desbordamiento(*literal) ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        valor = 0.0;
    }
    return n.negativo ? -valor : valor;
}

long long entero_de_texto(std::string_view t)
{
    const NumeroAlInicio n = numero_al_inicio(t);
    constexpr unsigned long long MAXIMO = std::numeric_limits<long long>::max();
    unsigned long long magnitud = 0;
    const auto [fin, ec] = std::from_chars(n.cifras.data(), n.cifras.data() + n.cifras.size(), magnitud);
    // Beyond the range: the nearest end, as strtoll gives.
    if (ec == std::errc::result_out_of_range || magnitud > MAXIMO + (n.negativo ? 1 : 0))
        return n.negativo ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    if (ec != std::errc()) return 0;
    return n.negativo ? static_cast<long long>(0 - magnitud) : static_cast<long long>(magnitud);
}

}  // namespace

std::string texto(const Valor& v)
{
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        // Fifteen significant digits, as %.15g in the C locale.
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::general, 15).ptr);
    }
    return {};
}

double real(const Valor& v)
{
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<long long>(&v)) return static_cast<double>(*i);
    if (auto s = std::get_if<std::string>(&v)) return real_de_texto(*s);
    return 0.0;
}

long long entero(const Valor& v)
{
    if (auto i = std::get_if<long long>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<long long>(*d);
    if (auto s = std::get_if<std::string>(&v)) return entero_de_texto(*s);
    return 0;
}

bool es_nulo(const Valor& v) { return std::holds_alternative<std::monostate>(v); }
