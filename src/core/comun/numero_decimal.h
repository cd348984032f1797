#pragma once
// Reading the prices that the administrator types.

#include <optional>
#include <string_view>

// A decimal number: optional surrounding white space, an optional sign,
// digits with at most one point among or around them (at least one digit),
// then an optional exponent (e or E, an optional sign, digits). Only the
// digits 0 to 9; no infinity, no not-a-number, no digit-group separators,
// no comma.
bool es_numero_decimal(std::string_view texto);

// The value of a decimal number as above. Nothing when the text is not one,
// or when its value is too large for a double (1e999): such a price would be
// stored as infinity. A value too small to represent reads as zero.
std::optional<double> leer_numero_decimal(std::string_view texto);
