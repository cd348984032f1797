#pragma once
// A cash count: what should be in the drawer (the opening float, the cash
// sales, the cash put in and taken out) against what was counted.

#include <string>
#include <vector>

enum class TipoMovimiento { Entrada, Salida };

// "Entrada" or "Salida", as shown and stored.
const char* texto_tipo(TipoMovimiento tipo);

// Cash put into or taken out of the drawer by hand, not by a sale.
struct MovimientoCaja {
    std::string hora;  // "%H:%M:%S"
    TipoMovimiento tipo = TipoMovimiento::Entrada;
    long long centavos = 0;
    std::string motivo;

    bool operator==(const MovimientoCaja&) const = default;
};

// What a day's drawer should hold, in its parts.
struct CuentaCaja {
    long long fondo = 0;
    long long ventas_efectivo = 0;
    std::vector<MovimientoCaja> movimientos;
};

// fondo + ventas en efectivo + entradas - salidas; throws
// std::overflow_error when that cannot be counted.
long long esperado_en_caja(const CuentaCaja& cuenta);

// "Sobrante" above zero, "Faltante" below, "Sin diferencia" at zero.
const char* etiqueta_diferencia(long long diferencia);

// One recorded count, as stored and printed.
struct Arqueo {
    long long numero = 0;
    std::string fecha;  // "%Y-%m-%d"
    std::string hora;   // "%H:%M:%S"
    CuentaCaja cuenta;
    long long esperado = 0;
    long long contado = 0;
    long long diferencia = 0;  // contado - esperado
    std::string nota;
};
