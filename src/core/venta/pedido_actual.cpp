/*
 * Adds each price to the running total as a line is added and subtracts it when a line is removed.
 * Reset clears everything except mesa_actual.
 */
#include "core/venta/pedido_actual.h"

void PedidoActual::add_to_order(const std::string& name, double price, bool cargar)
{
    order_items.push_back({name, price, cargar});
    total += price;
}

void PedidoActual::remove_item(const std::string& name, double price)
{
    total -= price;
    if (auto i = primera_desbloqueada(order_items, name, price)) order_items.erase(order_items.begin() + *i);
}

void PedidoActual::reset_order()
{
    order_items.clear();
    total = 0.0;
    descuento = 0;
    observation.clear();
}

std::vector<LineaPedido> PedidoActual::sin_guardar() const
{
    std::vector<LineaPedido> lineas;
    // Locked lines came from the table's stored order, so only the rest are new.
    for (const LineaPedido& linea : order_items)
        if (!linea.bloqueado) lineas.push_back(linea);
    return lineas;
}
