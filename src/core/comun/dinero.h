#pragma once
// The three text forms of a money amount.

#include <optional>
#include <string>

// Shortest text that reads back as the same double, always with a fractional
// part: 5.0, 2.5, 0.1; exponent form at or above 1e16 or below 1e-4
// (1e+16, 1e-05).
std::string texto_dinero(double monto);

// Two decimals: 12.50.
std::string dos_decimales(double monto);

// The amount that dos_decimales shows, read back: 2.125 shows and counts as
// 2.12. Whoever adds up payments adds these, so that the sum is the sum of
// the totals the order screen and the ticket showed.
double como_se_muestra(double monto);

// The cents dos_decimales shows, read from its very text: 2.125 is 212,
// 1e14 + 0.01 is 10000000000000001. Nothing for infinity, not-a-number or an
// amount whose cents a long long cannot count.
std::optional<long long> centavos_mostrados(double monto);

// Two decimals with a comma between thousands: 1,234.50, -1,234.50.
std::string con_miles(double monto);
