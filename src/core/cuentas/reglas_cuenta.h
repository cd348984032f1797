#pragma once
// What the administrator may do with the accounts that sign in: which new
// passwords and names are accepted, and which accounts must stay. The texts
// returned are the messages the user reads; they never hold a password.

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

// The roles a new account may take; the first opens the administration
// window, any other the order screen.
inline const QStringList ROLES_CUENTA = {"admin", "usuario"};

// Counted in characters once the white space around it is gone.
constexpr int LARGO_MINIMO_CONTRASENA = 4;

// The sign-in strips what is typed, so the password stored is the typed one
// stripped. Nothing when it is acceptable: at least LARGO_MINIMO_CONTRASENA
// characters and both typings equal once stripped.
std::optional<QString> motivo_contra_contrasena(const QString& nueva, const QString& repetida);

// The name as the sign-in will look it up (stripped); nothing when it is
// empty.
std::optional<std::string> nombre_de_cuenta(const QString& escrito);

// An account name as messages quote it: 'mozo'.
QString cuenta_citada(const std::string& nombre);

// Why the account cannot be removed, or nothing when it can: the account
// signed in stays, and so does the last one whose role is exactly "admin".
// `administradores` counts the accounts of that role, this one included.
std::optional<QString> motivo_para_conservar(const std::string& cuenta, const std::string& rol,
                                             const std::string& ingresada, long long administradores);
