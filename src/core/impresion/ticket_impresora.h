#pragma once
// The ticket and pre-bill of an order for a receipt printer.

#include <optional>
#include <string>
#include <vector>

#include "core/impresion/escpos.h"

struct LineaTicket {
    std::string nombre;
    long long centavos = 0;
};

// What a ticket shows, as stored with the sale: the amounts are not worked
// out again here, so the paper says what the sale says.
struct TicketImpresion {
    std::vector<std::string> encabezado;  // the café's name, and its address or any other line
    std::vector<LineaTicket> lineas;
    long long subtotal = 0;
    int descuento_porcentaje = 0;  // no discount line at 0
    long long descuento = 0;       // in cents, shown with a minus sign
    long long total = 0;
    std::string metodo;  // "Efectivo", "Transferencia" or "Tarjeta"; empty on a pre-bill
    std::string observacion;
    std::string cliente_o_mesa;
    std::string fecha_hora;           // already formatted, "14/03/2026 21:05"
    std::optional<long long> numero;  // the sale's number; a pre-bill has none
    bool es_precuenta = false;
    bool es_copia = false;
};

// The bytes to send. The drawer opens only for a ticket paid "Efectivo" on
// a printer with a drawer; never for a pre-bill or a copy.
std::string codificar_ticket(const TicketImpresion& ticket, const PerfilImpresora& perfil);
