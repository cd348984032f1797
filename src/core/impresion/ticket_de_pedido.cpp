/*
 * Copies an order's document data into a printer ticket: each line at the price centavos_mostrados
 * gives, and the subtotal, discount and total from importe_documento, so the paper agrees with the
 * PDF of the same data.
 */
#include "core/impresion/ticket_de_pedido.h"

#include "core/comun/dinero.h"
#include "core/comun/reloj.h"

TicketImpresion ticket_de_pedido(const DatosDocumento& datos, const std::tm& momento, const std::string& nombre_cafe,
                                 std::optional<long long> numero)
{
    TicketImpresion t;
    t.encabezado = {nombre_cafe};
    for (const LineaDocumento& l : datos.lineas)
        t.lineas.push_back({l.nombre, centavos_mostrados(l.precio).value_or(0)});
    const ImportePedido importe = importe_documento(datos);
    t.subtotal = importe.subtotal;
    t.descuento_porcentaje = datos.descuento;
    t.descuento = importe.descuento;
    t.total = importe.total;
    t.metodo = datos.metodo_pago.value_or("");
    t.observacion = datos.observacion;
    t.cliente_o_mesa = datos.cliente;
    t.fecha_hora = formatear(momento, "%d/%m/%Y %H:%M");
    t.numero = numero;
    t.es_precuenta = datos.es_precuenta;
    t.es_copia = datos.copia;
    return t;
}
