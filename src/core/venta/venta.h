#pragma once
// A sale as the database records it: one payment, its numbered ticket with
// every line, one sales count per order line and, for a table order, the
// table set free. store/venta/venta_datos writes it.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/venta/pedido.h"

struct Venta {
    std::string tipo;                    // the payment method word
    double monto = 0.0;                  // after the discount
    std::string fecha;                   // "%Y-%m-%d %H:%M:%S"
    std::vector<std::string> productos;  // one name per order line, in order
    std::optional<std::string> mesa;     // the table to set free, if any
    // The table's stored lines as the screen loaded them (its locked lines).
    std::vector<LineaPedido> guardadas;
    // What the sale's detail keeps: who sold it, to whom, every line as sold
    // and the discount taken.
    std::string cuenta;
    std::string cliente;
    int descuento = 0;
    std::vector<LineaPedido> lineas;
    // An equal share of a table's bill: share `cuota` of `cuotas`, whose
    // ticket lists every line but holds only its share of the subtotal.
    // Both 0 for a whole sale. Only the share whose `productos` are not
    // empty (the one that empties the table) counts the products sold.
    int cuota = 0;
    int cuotas = 0;
};

// The subtotal is summed in line order, locked lines included; the amount
// is subtotal × (1 − descuento / 100), recorded as importe_pedido counts it.
// Throws std::runtime_error when importe_pedido refuses the order.
Venta armar_venta(const std::vector<LineaPedido>& lineas, int descuento, const std::string& metodo,
                  const std::tm& momento, const std::optional<std::string>& mesa);
