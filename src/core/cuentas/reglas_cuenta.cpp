/*
 * Checks the administrator's input for accounts and returns the reason for a refusal, as the user
 * will read it, or nothing when the change may go ahead.
 */
#include "core/cuentas/reglas_cuenta.h"

std::optional<QString> motivo_contra_contrasena(const QString& nueva, const QString& repetida)
{
    const QString limpia = nueva.trimmed();
    // Characters, not UTF-16 units: an emoji counts once.
    if (limpia.toUcs4().size() < LARGO_MINIMO_CONTRASENA)
        return QString("La contraseña debe tener al menos %1 caracteres.").arg(LARGO_MINIMO_CONTRASENA);
    // Both typings are stripped before comparing, so "abcd " and "abcd" match.
    if (limpia != repetida.trimmed()) return QString("Las contraseñas no coinciden.");
    return std::nullopt;
}

std::optional<std::string> nombre_de_cuenta(const QString& escrito)
{
    const QString nombre = escrito.trimmed();
    if (nombre.isEmpty()) return std::nullopt;
    return nombre.toStdString();
}

QString cuenta_citada(const std::string& nombre) { return "'" + QString::fromStdString(nombre) + "'"; }

std::optional<QString> motivo_para_conservar(const std::string& cuenta, const std::string& rol,
                                             const std::string& ingresada, long long administradores)
{
    // Checked first: removing one's own admin account gives this reason even when it is also the
    // last admin.
    if (cuenta == ingresada) return QString("No se puede eliminar la cuenta con la que ingresó.");
    // With administradores at 1 the admin being removed is the only one left; at 2 or more it may
    // go.
    if (rol == "admin" && administradores <= 1)
        return "No se puede eliminar " + cuenta_citada(cuenta) + ": es la última cuenta con rol admin.";
    return std::nullopt;
}
