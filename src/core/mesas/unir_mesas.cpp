/*
 * Joins two tables' observations into one text, each non-empty one labelled with its table name.
 */
#include "core/mesas/unir_mesas.h"

#include <utility>

std::string unir_observaciones(const std::string& mesa_destino, const std::string& destino,
                               const std::string& mesa_origen, const std::string& origen)
{
    std::string unida;
    for (const auto& [mesa, observacion] : {std::pair{mesa_destino, destino}, std::pair{mesa_origen, origen}}) {
        if (observacion.empty()) continue;
        // The newline goes only between entries, so one observation alone gets none.
        if (!unida.empty()) unida += '\n';
        unida += mesa;
        unida += ": ";
        unida += observacion;
    }
    return unida;
}
