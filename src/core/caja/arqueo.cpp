/*
 * Cash-drawer arithmetic in cents: the amount expected in the drawer, and the labels for movement
 * types and for count differences.
 */
#include "core/caja/arqueo.h"

#include "core/comun/centavos.h"

const char* texto_tipo(TipoMovimiento tipo) { return tipo == TipoMovimiento::Entrada ? "Entrada" : "Salida"; }

long long esperado_en_caja(const CuentaCaja& cuenta)
{
    // Float plus cash sales, then each movement in order: entries added, the rest subtracted. For
    // example, 10000 + 5000, then +2000 and −500, gives 16500.
    long long esperado = sumar_centavos(cuenta.fondo, cuenta.ventas_efectivo);
    for (const MovimientoCaja& m : cuenta.movimientos)
        esperado = m.tipo == TipoMovimiento::Entrada ? sumar_centavos(esperado, m.centavos)
                                                     : restar_centavos(esperado, m.centavos);
    return esperado;
}

const char* etiqueta_diferencia(long long diferencia)
{
    if (diferencia > 0) return "Sobrante";
    if (diferencia < 0) return "Faltante";
    return "Sin diferencia";
}
