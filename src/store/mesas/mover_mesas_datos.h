#pragma once
// Moving a table's order to a free table and joining it to an occupied one.
// Each is one write transaction that first checks that both tables are
// still as the waiter saw them; the lines move in place, keeping their ids.

#include <string>

#include "core/mesas/dividir_cuenta.h"
#include "store/consulta.h"

// The lines, discount, observation and split of `origen` go to the free
// table `destino`, which becomes occupied; `origen` becomes free.
Resultado mover_mesa(const std::string& db_path, const std::string& origen, const CuentaMesa& vista,
                     const std::string& destino);

// The lines of `origen` are appended to the occupied table `destino`, which
// keeps `descuento` and both observations; `origen` becomes free. A split
// of either table is dropped; joining is refused while equal shares of
// either are paid.
Resultado unir_mesas(const std::string& db_path, const std::string& origen, const CuentaMesa& vista_origen,
                     const std::string& destino, const CuentaMesa& vista_destino, int descuento);
