/*
 * Builds the printable ticket of an order from its document data: the lines in cents, the
 * subtotal, the discount and the total, plus the payment method, observation, client and formatted
 * time.
 */
#include "core/ticket_de_pedido.h"

#include <cmath>

#include "core/centavos.h"
#include "core/reloj.h"

TicketImpresion ticket_de_pedido(const DatosDocumento& datos, const std::tm& momento, const std::string& nombre_cafe,
                                 std::optional<long long> numero)
{
    TicketImpresion t;
    t.encabezado = {nombre_cafe};
    for (const LineaDocumento& l : datos.lineas) {
        // A price that centavos_de cannot convert counts as zero cents.
        const long long centavos = centavos_de(l.precio).value_or(0);
        t.lineas.push_back({l.nombre, centavos});
        t.subtotal = sumar_centavos(t.subtotal, centavos);
    }
    t.descuento_porcentaje = datos.descuento;
    // Rounded to the nearest cent, half away from zero: 10% of 1005 cents is 100.5, which gives
    // 101.
    t.descuento = std::llround(static_cast<double>(t.subtotal) * datos.descuento / 100.0);
    t.total = restar_centavos(t.subtotal, t.descuento);
    // A given total replaces the computed one, and the discount becomes whatever separates it from
    // the subtotal.
    if (datos.total_centavos) {
        t.total = *datos.total_centavos;
        t.descuento = restar_centavos(t.subtotal, t.total);
    }
    t.metodo = datos.metodo_pago.value_or("");
    t.observacion = datos.observacion;
    t.cliente_o_mesa = datos.cliente;
    t.fecha_hora = formatear(momento, "%d/%m/%Y %H:%M");
    t.numero = numero;
    t.es_precuenta = datos.es_precuenta;
    t.es_copia = datos.copia;
    return t;
}
