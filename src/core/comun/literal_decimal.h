#pragma once
// The one grammar of a decimal number that the program reads, shared by the
// price fields and by the rule that tells whether a table name becomes a
// number in an INTEGER column: [+-] digits [. digits] [(e|E) [+-] digits],
// ASCII digits only, at least one digit before the exponent.

#include <optional>
#include <string_view>

struct LiteralDecimal {
    bool negativo = false;
    std::string_view cuerpo;  // the literal without its sign
    std::string_view enteros, decimales, exponente;
    bool exponente_negativo = false;

    bool es_entero() const { return cuerpo.size() == enteros.size(); }
};

// Without the ASCII white space around it, as SQLite and the price fields
// see it.
std::string_view sin_blancos_ascii(std::string_view s);

// The literal's parts, or nothing when the whole text is not one literal.
std::optional<LiteralDecimal> analizar_literal(std::string_view s);

// For a literal whose value lies beyond a double's range: true when it is too
// large (it would read as an infinity), false when too small (zero). It
// follows from the decimal position of its first significant digit.
bool es_desbordamiento(const LiteralDecimal& l);
