/*
 * Limits one keyboard step of a table's start on one axis so it stops at the canvas edge.
 */
#include "core/mesas/paso_teclado.h"

#include <algorithm>

double paso_dentro(double inicio, double lado, double limite, double paso)
{
    const double destino = inicio + paso;
    if (paso > 0) return std::min(destino, std::max(inicio, limite - lado));
    return std::max(destino, std::min(inicio, 0.0));
}
