#pragma once
// Parking an order on its table.

#include <string>

#include "core/pedido_actual.h"
#include "store/consulta.h"

// Marks the current table occupied with the order's discount and
// observation and stores the lines not yet stored, together or not at all,
// through the order screen's query routine. A table deleted or renamed in
// the floor-plan editor since it was chosen gets nothing; a file that cannot
// be opened is one more failure. Each line stored gets its destination
// for the comandas now, as its product's category has it.
Resultado ocupar_mesa(const std::string& db_path, const PedidoActual& pedido);
