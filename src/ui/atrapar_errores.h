#pragma once
// Qt aborts when an exception leaves an event handler, so every handler of a
// window runs its work through this guard.

#include <functional>

class Dialogos;
class QWidget;

// Runs the work. A database file that cannot be opened is shown as
// "No se pudo abrir la base de datos:\n{error}", any other failure with its
// own text, both under "Error" over the window.
void atrapar_errores(Dialogos& dialogos, QWidget* ventana, const std::function<void()>& accion);
