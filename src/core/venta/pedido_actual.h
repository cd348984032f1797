#pragma once
// The order being taken on the order screen, without widgets: its lines, the
// running total, the discount, the observation and the current table. The
// order screen owns one and shows it; the payment, the documents and the
// table operations read and change it.

#include <optional>
#include <string>
#include <vector>

#include "core/venta/pedido.h"

struct PedidoActual {
    std::vector<LineaPedido> order_items;
    double total = 0.0;  // running sum, before the discount
    int descuento = 0;
    std::string observation;
    std::optional<std::string> mesa_actual;

    void add_to_order(const std::string& name, double price, bool cargar);
    // Drops the first unlocked line with this name and price.
    void remove_item(const std::string& name, double price);
    // Empties the lines, the total, the discount and the observation; the
    // current table stays.
    void reset_order();
    // The lines not yet stored on a table.
    std::vector<LineaPedido> sin_guardar() const;
};
