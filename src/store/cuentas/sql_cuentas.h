#pragma once
// The statements on the accounts table, shared by the sign-in window (first
// start, password check and upgrade of a plain-text password) and the
// administrator's accounts pop-up. Values always go in as parameters.

namespace sql_cuentas {

inline constexpr const char* CONTAR_CUENTAS = "SELECT COUNT(*) FROM usuarios";
// Parameters: name, password hash, role.
inline constexpr const char* INSERTAR_CUENTA = "INSERT INTO usuarios (usuario, contraseña, rol) VALUES (?, ?, ?)";
inline constexpr const char* LEER_CUENTA = "SELECT contraseña, rol FROM usuarios WHERE usuario = ?";
inline constexpr const char* LEER_CUENTAS = "SELECT usuario, rol FROM usuarios ORDER BY id";
inline constexpr const char* ROL_DE_CUENTA = "SELECT rol FROM usuarios WHERE usuario = ?";
inline constexpr const char* CONTAR_ADMINISTRADORES = "SELECT COUNT(*) FROM usuarios WHERE rol = 'admin'";
// Parameters: the new password's hash, the name.
inline constexpr const char* CAMBIAR_CONTRASENA = "UPDATE usuarios SET contraseña = ? WHERE usuario = ?";
inline constexpr const char* BORRAR_CUENTA = "DELETE FROM usuarios WHERE usuario = ?";

}  // namespace sql_cuentas
