#include "core/venta.h"

#include <cmath>
#include <stdexcept>

#include "core/reloj.h"

Venta armar_venta(const std::vector<LineaPedido>& lineas, int descuento, const std::string& metodo,
                  const std::tm& momento, const std::optional<std::string>& mesa)
{
    Venta venta{metodo, 0.0, formatear(momento, FORMATO_PAGO), {}, mesa, {}, {}, {}, descuento, lineas};
    double subtotal = 0.0;
    for (const LineaPedido& linea : lineas) {
        subtotal += linea.price;
        venta.productos.push_back(linea.name);
        if (linea.bloqueado) venta.guardadas.push_back(linea);
    }
    venta.monto = total_con_descuento(subtotal, descuento);
    // Prices near the largest number add up to infinity, which the day's
    // takings would carry for good.
    if (!std::isfinite(venta.monto))
        throw std::runtime_error("El total del pedido es demasiado grande para registrarlo.");
    return venta;
}
