/*
 * Runs a window's work under a guard that turns exceptions into error dialogs, and turns a failed
 * Resultado into an exception.
 */
#include "ui/atrapar_errores.h"

#include <stdexcept>

#include <QString>

#include "ui/entorno.h"

void atrapar_errores(Dialogos& dialogos, QWidget* ventana, const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const ErrorBD& e) {
        dialogos.error(ventana, "Error", QString("No se pudo abrir la base de datos:\n") + e.what());
    } catch (const std::exception& e) {
        dialogos.error(ventana, "Error", QString::fromStdString(e.what()));
    }
}

Resultado exigir(Resultado r)
{
    // The failure's error text becomes the exception message, which atrapar_errores then shows.
    if (!r.ok) throw std::runtime_error(r.error);
    return r;
}
