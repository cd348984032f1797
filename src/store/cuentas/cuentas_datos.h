#pragma once
// The accounts that sign in: the first two, the sign-in look-up, and the
// administrator's changes with the rules that keep the file usable: only an
// administrator changes accounts, the account signed in and the last
// administrator stay. Passwords are stored only as their hash.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/comun/instalacion.h"
#include "store/consulta.h"

// Brings the tables up to date and, when there is no account yet, creates
// "admin" (role admin) and "usuario" (role usuario) with the installation's
// initial password, both or neither, and none when another instance created
// them meanwhile. A configuration without that password throws
// std::runtime_error naming the file; a database failure throws ErrorBD.
void preparar_cuentas(const Rutas& rutas);

// The account's role when the password is its own, otherwise nothing. A
// password still stored as plain text is replaced by its hash on the way.
std::optional<std::string> comprobar_cuenta(const std::string& db_path, const std::string& usuario,
                                            const std::string& contrasena);

struct CuentaGuardada {
    std::string usuario;
    std::string rol;
};

// The rest read through a window's query routine: a failed read is an empty
// list, or false.
std::vector<CuentaGuardada> leer_cuentas(const Consulta& consultar);
bool contrasena_de_cuenta(const Consulta& consultar, const std::string& usuario, const std::string& contrasena);
bool es_administrador(const Consulta& consultar, const std::string& usuario);

// How an account change ended: the routine's result, and, when the rules
// refused it under the write lock, why (the user's message); then nothing
// was written.
struct CambioCuenta {
    Resultado resultado;
    std::optional<QString> rechazo;
};

// Each is one statement, written only when `ingresada` is still an
// administrator's account and the change's own rule allows it, both checked
// under the write lock: the account changed must still exist, a new name
// must be free, and a removal must keep the account signed in and the last
// administrator.
CambioCuenta cambiar_contrasena(const ConsultaJuntas& consultar, const std::string& ingresada,
                                const std::string& usuario, const std::string& contrasena);
CambioCuenta crear_cuenta(const ConsultaJuntas& consultar, const std::string& ingresada, const std::string& usuario,
                          const std::string& contrasena, const std::string& rol);
CambioCuenta eliminar_cuenta(const ConsultaJuntas& consultar, const std::string& ingresada, const std::string& usuario);
