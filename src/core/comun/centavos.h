#pragma once
// Money counted in whole cents, so that sums and differences of the cash
// drawer never drift: 0.10 + 0.20 is exactly 0.30 here.

#include <optional>
#include <string>
#include <string_view>

// "150.50", "-2.50", "0.00": always two decimals, a point, no grouping, the
// same under any locale.
std::string texto_centavos(long long centavos);

// "$150.50", "$-2.50": how the program shows an amount.
std::string pesos(long long centavos);

// A stored money amount (a double) to the nearest cent, halves away from
// zero. Nothing for infinity, not-a-number or a value too large to count.
std::optional<long long> centavos_de(double monto);

// a + b when it can be counted; nothing when it overflows.
std::optional<long long> suma_exacta(long long a, long long b);

// a + b, and a - b; throws std::overflow_error with a Spanish reason when
// the result cannot be counted.
long long sumar_centavos(long long a, long long b);
long long restar_centavos(long long a, long long b);

enum class FalloMonto { Vacio, NoNumerico, Negativo, MasDeDosDecimales, DemasiadoGrande };

struct MontoLeido {
    std::optional<long long> centavos;
    FalloMonto fallo = FalloMonto::Vacio;  // why not, when centavos is empty
};

// A typed amount: the program's decimal-number grammar, with a comma
// accepted in place of the point (148,50), read exactly into cents. Refused:
// empty, not a number, below zero, a fraction of a cent, or above
// 999,999,999,999.99 (which covers 1e999, an infinity as a double).
MontoLeido leer_monto(std::string_view texto);

// The message that tells the user why a typed amount was refused.
const char* mensaje_fallo(FalloMonto fallo);
