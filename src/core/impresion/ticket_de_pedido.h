#pragma once
// The receipt printer's ticket or pre-bill of the order on screen, built
// from the same data as its PDF.

#include <ctime>
#include <optional>
#include <string>

#include "core/documentos/documento_pedido.h"
#include "core/impresion/ticket_impresora.h"

// Amounts in whole cents: each line's price as the PDF shows it, the
// subtotal, discount and total as importe_pedido counts them. `numero` is the stored
// sale's number when there is one.
TicketImpresion ticket_de_pedido(const DatosDocumento& datos, const std::tm& momento, const std::string& nombre_cafe,
                                 std::optional<long long> numero = std::nullopt);
