#pragma once
// Qt aborts when an exception leaves an event handler, so every handler of a
// window runs its work through this guard.

#include <exception>
#include <functional>

#include "store/consulta.h"

class Dialogos;
class QString;
class QWidget;

// Whether `e` says the server could not be reached or was lost.
bool sin_servidor(const std::exception& e);

// "No se pudo abrir la base de datos:\n{error}", or for a server that cannot
// be reached TEXTO_SIN_SERVIDOR and the error.
QString no_se_pudo_abrir(const std::exception& e);

// Runs the work. A database that cannot be opened is shown as
// no_se_pudo_abrir says, any other failure with its own text, both under
// "Error" over the window.
void atrapar_errores(Dialogos& dialogos, QWidget* ventana, const std::function<void()>& accion);

// The result of the query routine when it succeeded; a failed statement as a
// std::runtime_error with its error text, for work that stops at the first
// failure.
Resultado exigir(Resultado r);
