#pragma once
// Start-up sequence, role dispatch and the start-up offer to close a
// forgotten day.

#include <string>

#include "entorno.h"

class QWidget;

// The whole program: appearance, forgotten-day offer, sign-in, role window.
// Always returns 0.
int ejecutar_programa(int argc, char** argv);

// Closes the given day as the start-up offer does: report written (not
// opened) and record made only when the day total is above 0. Prints
// "Error al procesar cierre: {error}" and returns false on any failure.
bool procesar_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha);

// The forgotten-day check under the hidden root: at most one day offered.
void ofrecer_cierre_pendiente(Entorno& entorno, QWidget* raiz);

// Builds the role's window (the administration window for exactly "admin",
// the order screen for any other role) and shows it. Returns it; the caller
// owns it.
QWidget* iniciar_app(Entorno& entorno, const std::string& rol);
