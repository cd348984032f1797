/*
 * Converts between UTF-8 std::string and std::filesystem::path through std::u8string in each
 * direction.
 */
#include "core/comun/ruta_utf8.h"

std::filesystem::path ruta_utf8(const std::string& ruta)
{
    return std::filesystem::path(std::u8string(ruta.begin(), ruta.end()));
}

std::string texto_ruta(const std::filesystem::path& ruta)
{
    const std::u8string texto = ruta.u8string();
    return std::string(texto.begin(), texto.end());
}
