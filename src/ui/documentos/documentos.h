#pragma once
// The pre-bill and the ticket of the current order. Writing one reads the
// order and changes nothing, on screen or in the database.

#include <optional>
#include <string>

#include <QString>

#include "core/documentos/documento_pedido.h"
#include "core/venta/pedido_actual.h"
#include "ui/entorno.h"

class QWidget;

// Checks the client text and the lines (and asks first for a pre-bill),
// writes the document, opens it and says so; a failure gets its box over
// `ventana`. `numero` is the recorded sale's ticket number, for the printer.
void generar_documento(QWidget* ventana, Entorno& entorno, const PedidoActual& pedido, const QString& texto_cliente,
                       std::optional<std::string> metodo_pago, bool es_precuenta,
                       std::optional<long long> numero = std::nullopt);
// The same for a document already put together (its client text not yet
// trimmed).
void generar_documento(QWidget* ventana, Entorno& entorno, DatosDocumento datos,
                       std::optional<long long> numero = std::nullopt);
