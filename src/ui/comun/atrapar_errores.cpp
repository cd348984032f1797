/*
 * Turns the failures of a window's work into error boxes: an ErrorBD is shown through
 * no_se_pudo_abrir, any other std::exception with its what() text, and exigir turns a failed
 * Resultado into such an exception.
 */
#include "ui/comun/atrapar_errores.h"

#include <stdexcept>

#include <QString>

#include "ui/entorno.h"

bool sin_servidor(const std::exception& e)
{
    // For any other exception type the cast gives null, so the answer is false.
    const auto* bd = dynamic_cast<const ErrorBD*>(&e);
    return bd && bd->sin_servidor();
}

QString no_se_pudo_abrir(const std::exception& e)
{
    return QString::fromUtf8(sin_servidor(e) ? TEXTO_SIN_SERVIDOR : "No se pudo abrir la base de datos:\n")
           + QString::fromUtf8(e.what());
}

void atrapar_errores(Dialogos& dialogos, QWidget* ventana, const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const ErrorBD& e) {
        dialogos.error(ventana, "Error", no_se_pudo_abrir(e));
    } catch (const std::exception& e) {
        dialogos.error(ventana, "Error", QString::fromStdString(e.what()));
    }
}

Resultado exigir(Resultado r)
{
    if (!r.ok) throw std::runtime_error(r.error);
    return r;
}
