#pragma once
// Qt aborts when an exception leaves an event handler, so every handler of a
// window runs its work through this guard.

#include <functional>

#include "store/store.h"

class Dialogos;
class QWidget;

// Runs the work. A database file that cannot be opened is shown as
// "No se pudo abrir la base de datos:\n{error}", any other failure with its
// own text, both under "Error" over the window.
void atrapar_errores(Dialogos& dialogos, QWidget* ventana, const std::function<void()>& accion);

// The result of the query routine when it succeeded; a failed statement as a
// std::runtime_error with its error text, for work that stops at the first
// failure.
Resultado exigir(Resultado r);
