/*
 * Runs the table setup on a connection that lives only for this call.
 */
#include "store/preparar_tablas.h"

void preparar_tablas(const std::string& db_path, int espera_ms)
{
    Conexion c(db_path, espera_ms);
    crear_y_actualizar_tablas(c);
}
