/*
 * Refuses whole-table actions once any equal share of the split is paid. It also queues the
 * split's cleanup steps for a sale to run after its line deletions.
 */
#include "store/mesas/cuotas_datos.h"

#include "store/mesas/sql_dividir.h"

std::optional<std::string> cuotas_cobradas(Conexion& c, const std::string& mesa)
{
    // Any row found means a share is paid.
    if (c.ejecutar(sql_dividir::CUOTAS_COBRADAS, {mesa}).empty()) return std::nullopt;
    return "La cuenta de la mesa " + mesa
           + " está dividida en partes iguales y ya tiene partes cobradas. Cobre las que faltan desde \"✂️ Dividir "
             "cuenta\".";
}

void agregar_limpieza_division(std::vector<Paso>& pasos)
{
    pasos.push_back({sql_dividir::LIMPIAR_PARTES, {}});
    pasos.push_back({sql_dividir::LIMPIAR_DIVISIONES, {}});
    pasos.push_back({sql_dividir::LIMPIAR_SALDOS, {}});
}
