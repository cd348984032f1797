#pragma once
// The installation's settings file: "clave=valor" lines, "#" comments.

#include <optional>
#include <string>

// The initial password of the accounts the program creates; nothing when the
// file, the key or its value is missing.
std::optional<std::string> leer_contrasena_inicial(const std::string& ruta_config);
