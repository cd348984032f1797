/*
 * Reads one setting at a time from the settings file. leer_ajuste opens and scans the whole file
 * again on each call, and the leer_* functions only fix the key. The number of backups to keep is
 * parsed strictly and falls back to RESPALDOS_CONSERVAR_POR_DEFECTO when it is not set.
 */
#include "core/configuracion.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

#include "core/ruta_utf8.h"

namespace {

std::string sin_espacios(const std::string& s)
{
    const auto inicio = s.find_first_not_of(" \t\r\n");
    // A line of only white space, or an empty one, returns empty here rather than reaching substr
    // with npos.
    if (inicio == std::string::npos) return {};
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(inicio, fin - inicio + 1);
}

}  // namespace

std::optional<std::string> leer_ajuste(const std::string& ruta_config, const std::string& clave)
{
    // A missing or unreadable file makes the first getline fail, so the result is nothing.
    std::ifstream archivo(ruta_utf8(ruta_config));
    std::string linea;
    while (std::getline(archivo, linea)) {
        linea = sin_espacios(linea);
        if (linea.empty() || linea[0] == '#') continue;
        const auto igual = linea.find('=');
        // The first line whose stripped key matches decides; later lines with the same key are
        // never read.
        if (igual == std::string::npos || sin_espacios(linea.substr(0, igual)) != clave) continue;
        std::string valor = sin_espacios(linea.substr(igual + 1));
        // A key with nothing after "=" counts as unset, even if a later line repeats it with a
        // value.
        if (valor.empty()) return std::nullopt;
        return valor;
    }
    return std::nullopt;
}

std::optional<std::string> leer_contrasena_inicial(const std::string& ruta_config)
{
    return leer_ajuste(ruta_config, "contrasena_inicial");
}

std::optional<std::string> leer_carpeta_respaldos(const std::string& ruta_config)
{
    return leer_ajuste(ruta_config, "carpeta_respaldos");
}

int leer_respaldos_conservar(const std::string& ruta_config)
{
    const auto valor = leer_ajuste(ruta_config, "respaldos_conservar");
    if (!valor) return RESPALDOS_CONSERVAR_POR_DEFECTO;
    int n = 0;
    const char* fin = valor->data() + valor->size();
    const auto [resto, error] = std::from_chars(valor->data(), fin, n);
    // Rejects "abc", trailing text such as "5x", and 0 or negatives; from_chars also fails on
    // values past int's range.
    if (error != std::errc{} || resto != fin || n < 1)
        throw std::runtime_error("respaldos_conservar debe ser un número entero mayor que cero, no \"" + *valor + "\" ("
                                 + ruta_config + ")");
    return n;
}
