#pragma once
// Tickets and pre-bills on this terminal's receipt printer, after their PDF
// is archived. Printing never touches the sale: a failure is told, with
// "Reimprimir" to try the same bytes again.

#include <string>

#include "core/documento_pedido.h"
#include "core/ticket_impresora.h"
#include "ui/entorno.h"

class QWidget;

// Sends the bytes; on failure shows "No se pudo imprimir {que}:\n{motivo}"
// with "Reimprimir" and "Cerrar" until they print or the user closes.
// True when they printed.
bool imprimir_con_reintento(Entorno& entorno, QWidget* padre, const DestinoImpresora& destino, const std::string& bytes,
                            const QString& que);

// Prints the ticket or pre-bill on the configured printer, if any; true
// when there is none or it printed. A settings file with a wrong printer
// line is told, and nothing is printed.
bool imprimir_ticket(Entorno& entorno, QWidget* padre, const TicketImpresion& ticket);

// A past ticket again, marked "COPIA" (a copy never opens the drawer).
bool imprimir_copia(Entorno& entorno, QWidget* padre, TicketImpresion ticket);

// What follows writing a ticket's or pre-bill's PDF at `ruta_pdf`: the
// receipt printer prints it, and the viewer opens the PDF only when there
// is no receipt printer or the settings still ask for it.
void entregar_documento_pedido(Entorno& entorno, QWidget* padre, const DatosDocumento& datos,
                               const std::string& ruta_pdf);
