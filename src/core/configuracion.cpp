#include "core/configuracion.h"

#include <fstream>

#include "core/ruta_utf8.h"

namespace {

std::string sin_espacios(const std::string& s)
{
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(inicio, fin - inicio + 1);
}

}  // namespace

std::optional<std::string> leer_contrasena_inicial(const std::string& ruta_config)
{
    std::ifstream archivo(ruta_utf8(ruta_config));
    std::string linea;
    while (std::getline(archivo, linea)) {
        linea = sin_espacios(linea);
        if (linea.empty() || linea[0] == '#') continue;
        const auto igual = linea.find('=');
        if (igual == std::string::npos || sin_espacios(linea.substr(0, igual)) != "contrasena_inicial") continue;
        std::string valor = sin_espacios(linea.substr(igual + 1));
        if (valor.empty()) return std::nullopt;
        return valor;
    }
    return std::nullopt;
}
