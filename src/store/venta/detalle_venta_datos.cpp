/*
 * Turns a sale into the statements for its ticket number, its ticket row, its lines and, for a
 * share, its share row. Each reads the ticket counter that the first appended statement moves, so
 * they must run in this order, within one transaction.
 */
#include "store/venta/detalle_venta_datos.h"

#include "core/venta/detalle_venta.h"
#include "store/venta/sql_ventas.h"

void agregar_pasos_detalle(std::vector<Paso>& pasos, const Venta& venta)
{
    const DetalleVenta d = detallar_venta(venta);
    const Valor mesa = venta.mesa ? Valor(*venta.mesa) : Valor();
    pasos.push_back({sql_ventas::SIGUIENTE_TICKET, {}});
    pasos.push_back({sql_ventas::INSERTAR_VENTA,
                     {venta.cuenta, mesa, venta.cliente, static_cast<long long>(venta.descuento), d.subtotal_centavos,
                      venta.tipo, venta.fecha, d.total_centavos}});
    for (std::size_t i = 0; i < venta.lineas.size(); ++i) {
        const std::string& nombre = venta.lineas[i].name;
        // Each line's name is bound three times: once as the stored product name, and twice to
        // look up the first product of that name for its id and its category.
        pasos.push_back(
            {sql_ventas::INSERTAR_LINEA,
             {static_cast<long long>(i + 1), nombre, nombre, nombre, d.precios_centavos[i], d.importes_centavos[i]}});
    }
    // The share that moves the products' sales counts is the one whose
    // lines the reports count.
    if (venta.cuotas > 0)
        pasos.push_back({sql_ventas::INSERTAR_CUOTA, {static_cast<long long>(!venta.productos.empty())}});
}
