/*
 * Checks and reads typed decimal numbers through the shared literal grammar, with from_chars for
 * the value.
 */
#include "core/comun/numero_decimal.h"

#include <charconv>
#include <system_error>

#include "core/comun/literal_decimal.h"

bool es_numero_decimal(std::string_view texto) { return analizar_literal(sin_blancos_ascii(texto)).has_value(); }

std::optional<double> leer_numero_decimal(std::string_view texto)
{
    const auto literal = analizar_literal(sin_blancos_ascii(texto));
    if (!literal) return std::nullopt;
    const std::string_view cuerpo = literal->cuerpo;
    double valor = 0.0;
    // Only cuerpo is parsed and the sign applied after, so a leading "+", which from_chars
    // refuses, still reads.
    const auto [fin, ec] = std::from_chars(cuerpo.data(), cuerpo.data() + cuerpo.size(), valor);
    if (ec == std::errc::result_out_of_range) {
        if (es_desbordamiento(*literal)) return std::nullopt;
        // Too small becomes zero before the sign: "-1e-999" reads as -0.0.
        valor = 0.0;
    } else if (ec != std::errc() || fin != cuerpo.data() + cuerpo.size()) {
        return std::nullopt;
    }
    return literal->negativo ? -valor : valor;
}
