/*
 * Turns a stored ticket or pre-bill into ESC/POS bytes by driving one DocumentoImpresora through
 * three sections in order: the header, the amounts, then the payment, observation, customer and
 * date. The header and amounts sections each end with alignment left, bold off and size normal,
 * and the section after them relies on that. A drawer pulse, when it applies, goes before the
 * final feed and cut.
 */
#include "core/impresion/ticket_impresora.h"

#include "core/comun/centavos.h"

namespace {

constexpr std::string_view EFECTIVO = "Efectivo";
// Blank lines under the last text before the cut.
constexpr int MARGEN_FINAL = 2;

// An observation of only spaces, tabs or line breaks counts as none, so no empty "Observación:"
// block prints.
bool en_blanco(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

void poner_encabezado(DocumentoImpresora& d, const TicketImpresion& t)
{
    d.alinear(AlineacionImpresora::centro).negrita(true);
    for (const std::string& linea : t.encabezado) d.texto(linea);
    // A pre-bill is titled PRECUENTA, and a reprint gets an extra COPIA line, both bold and
    // centred.
    d.texto(t.es_precuenta ? "PRECUENTA" : "TICKET");
    if (t.es_copia) d.texto("COPIA");
    d.negrita(false).alinear(AlineacionImpresora::izquierda).raya();
}

void poner_importes(DocumentoImpresora& d, const TicketImpresion& t)
{
    for (const LineaTicket& l : t.lineas) d.linea_con_importe(l.nombre, pesos(l.centavos));
    d.raya().linea_con_importe("Subtotal", pesos(t.subtotal));
    // At 10 the line reads "Descuento (10%)" with the amount after a minus sign; at 0 it is left
    // out.
    if (t.descuento_porcentaje > 0)
        d.linea_con_importe("Descuento (" + std::to_string(t.descuento_porcentaje) + "%)", "-" + pesos(t.descuento));
    // Only the total is bold and double height; the next line puts both back before any other
    // text.
    d.negrita(true).tamano(TamanoImpresora::doble_alto).linea_con_importe("TOTAL", pesos(t.total));
    d.tamano(TamanoImpresora::normal).negrita(false);
}

void poner_datos(DocumentoImpresora& d, const TicketImpresion& t)
{
    if (!t.metodo.empty()) d.texto("Método de Pago: " + t.metodo);
    if (!en_blanco(t.observacion)) {
        d.raya().negrita(true).texto("Observación:").negrita(false);
        d.texto(t.observacion);
    }
    d.raya();
    d.texto("Cliente / Mesa: " + t.cliente_o_mesa);
    d.texto("Fecha: " + t.fecha_hora);
    if (t.numero) d.texto("Ticket Nº " + std::to_string(*t.numero));
    if (t.es_precuenta)
        d.alinear(AlineacionImpresora::centro).negrita(true).texto("*** DOCUMENTO NO VÁLIDO COMO FACTURA ***");
}

}  // namespace

std::string codificar_ticket(const TicketImpresion& ticket, const PerfilImpresora& perfil)
{
    DocumentoImpresora d(perfil);
    d.inicializar();
    poner_encabezado(d, ticket);
    poner_importes(d, ticket);
    poner_datos(d, ticket);
    // A reprint is of money already in the drawer: opening it again would let
    // anyone open it by asking for a copy.
    if (!ticket.es_precuenta && !ticket.es_copia && perfil.cajon && ticket.metodo == EFECTIVO) d.abrir_cajon();
    d.avanzar(MARGEN_FINAL).cortar();
    return d.bytes();
}
