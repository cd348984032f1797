/*
 * Backs the database up with the environment's paths and clock; a std::exception it throws becomes
 * an "Atención" warning with its message, and success shows nothing.
 */
#include "ui/respaldo_tras_cierre.h"

#include <exception>

#include <QString>

#include "store/respaldo_datos.h"

void respaldar_tras_cierre(Entorno& entorno, QWidget* ventana)
{
    try {
        respaldar(entorno.rutas, entorno.reloj);
    } catch (const std::exception& e) {
        entorno.dialogos.advertencia(ventana, QStringLiteral("Atención"),
                                     QStringLiteral("No se pudo crear la copia de seguridad:\n") +
                                         QString::fromUtf8(e.what()));
    }
}
