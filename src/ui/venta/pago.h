#pragma once
// Payment and finalisation: the payment dialog and the sale recorded in one
// go.

#include <optional>
#include <string>

#include "core/venta/pedido_actual.h"
#include "ui/entorno.h"

class QWidget;

// Opens the payment dialog over `ventana` and waits for it: the method
// chosen, or nothing when the dialog was closed without one.
std::optional<std::string> elegir_metodo_pago(QWidget* ventana);

// Records the sale of the order and frees its table, all or nothing: the
// sale's ticket number, or nothing, after the error box, when nothing was
// recorded. On success the order no longer has a current table. The sale
// keeps the signed-in account and the client text.
std::optional<long long> registrar_la_venta(QWidget* ventana, Entorno& entorno, const std::string& db_path,
                                            PedidoActual& pedido, const std::string& metodo, const std::string& cuenta,
                                            const std::string& cliente);
