#pragma once
// Tickets and pre-bills on this terminal's receipt printer, after their PDF
// is archived. Printing never touches the sale: a failure is told, with
// "Reimprimir" to try the same bytes again.

#include <ctime>
#include <optional>
#include <string>

#include "core/documentos/documento_pedido.h"
#include "core/impresion/ticket_impresora.h"
#include "ui/entorno.h"

class QWidget;

// Sends the bytes; on failure shows "No se pudo imprimir {que}:\n{motivo}"
// with "Reimprimir" and "Cerrar" until they print or the user closes.
// True when they printed.
bool imprimir_con_reintento(Entorno& entorno, QWidget* padre, const DestinoImpresora& destino, const std::string& bytes,
                            const QString& que);

// What follows writing a ticket's or pre-bill's PDF at `ruta_pdf`: the
// receipt printer prints it as of `momento` (with the sale's ticket number,
// when given; a copy marked "COPIA", never opening the drawer), and the
// viewer opens the PDF only when there is no receipt printer or the
// settings still ask for it.
void entregar_documento_pedido(Entorno& entorno, QWidget* padre, const DatosDocumento& datos,
                               const std::string& ruta_pdf, const std::tm& momento,
                               std::optional<long long> numero = std::nullopt);
