/*
 * Builds a Venta from the order lines. It lists each line's name, copies the locked lines into
 * guardadas, then size-checks the order and records the discounted amount.
 */
#include "core/venta/venta.h"

#include "core/comun/reloj.h"

Venta armar_venta(const std::vector<LineaPedido>& lineas, int descuento, const std::string& metodo,
                  const std::tm& momento, const std::optional<std::string>& mesa)
{
    Venta venta{metodo, 0.0, formatear(momento, FORMATO_PAGO), {}, mesa, {}, {}, {}, descuento, lineas};
    for (const LineaPedido& linea : lineas) {
        venta.productos.push_back(linea.name);
        if (linea.bloqueado) venta.guardadas.push_back(linea);
    }
    const double subtotal = subtotal_de(lineas);
    // Refuses an order too large to record to the cent.
    importe_pedido(subtotal, descuento);
    venta.monto = total_con_descuento(subtotal, descuento);
    return venta;
}
