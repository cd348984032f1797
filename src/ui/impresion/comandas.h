#pragma once
// Comandas on this terminal's kitchen and bar printers (impresora_cocina,
// impresora_barra). A printer that fails holds up nothing: its comanda is
// told as "No se pudo enviar la comanda a Cocina:\n{motivo}" and its lines
// stay unsent. Every failure is shown here and never reaches the caller, so
// a sale or a parked order stands whatever the printers do.

#include <optional>
#include <string>
#include <vector>

#include "store/comandas_datos.h"
#include "ui/entorno.h"

class QWidget;

// The settings, or nothing after the box when they cannot be read.
std::optional<AjustesImpresora> ajustes_de_comandas(Entorno& entorno, QWidget* padre);

// Sends each comanda to its destination's printer with the terminal's paper
// settings.
EnviarComanda enviador_de_comandas(Entorno& entorno, const AjustesImpresora& ajustes);

// The table's unsent lines from `desde_id` on. Nothing when this terminal
// has neither printer (false) or its settings cannot be read.
bool enviar_comandas_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                          long long desde_id = 0);

// A sale's lines that no comanda carried; the same condition.
void enviar_comandas_venta(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                           const std::vector<std::string>& productos, const std::string& observacion);

// "🔁 Reimprimir comanda": the table's last comanda again, with its number.
void reimprimir_ultima_comanda(Entorno& entorno, QWidget* padre, const std::string& db_path, const std::string& mesa);
