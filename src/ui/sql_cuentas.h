#pragma once
// The statement that adds an account, shared by the first start and the
// administrator's accounts pop-up. Values always go in as parameters:
// name, password hash, role.

inline constexpr const char* INSERTAR_CUENTA = "INSERT INTO usuarios (usuario, contraseña, rol) VALUES (?, ?, ?)";
