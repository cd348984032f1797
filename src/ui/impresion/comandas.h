#pragma once
// Comandas on this terminal's kitchen and bar printers (impresora_cocina,
// impresora_barra). A printer that fails holds up nothing: its comanda is
// told as "No se pudo enviar la comanda a Cocina:\n{motivo}" and kept, with
// its number, to be sent again. Every failure is shown here and never
// reaches the caller, so a sale or a parked order stands whatever the
// printers do. The printer is talked to on a thread of its own while the
// window keeps drawing under a box that says "Enviando a Cocina…".

#include <optional>
#include <string>
#include <vector>

#include "store/impresion/comandas_datos.h"
#include "ui/entorno.h"

class QWidget;

// The settings, or nothing after the box when they cannot be read.
std::optional<AjustesImpresora> ajustes_de_comandas(Entorno& entorno, QWidget* padre);

// Sends each comanda to its destination's printer with the terminal's paper
// settings, off the window's thread.
EnviarComanda enviador_de_comandas(Entorno& entorno, QWidget* padre, const AjustesImpresora& ajustes);

// Every line of the table that no printer took yet. Nothing when this
// terminal has neither printer (false) or its settings cannot be read.
bool enviar_comandas_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen);

// A sale's lines that no comanda carried; the same condition.
void enviar_comandas_venta(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                           const std::vector<std::string>& productos, const std::string& observacion);

// Every comanda kept for a retry, whatever its table, and those a sender
// left half-sent; the same condition.
void enviar_comandas_guardadas(Entorno& entorno, QWidget* padre, const std::string& db_path);

// "🔁 Reimprimir comanda": the table's lines that reached a destination
// ("Cocina" or "Barra", asked when both), under the table's name.
void reimprimir_comanda_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const std::string& mesa);
