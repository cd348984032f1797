/*
 * Reads settings from a "clave=valor" text file and turns the few the program needs into typed
 * values. Each lookup reopens and rescans the file and stops at the first line whose key matches,
 * so a repeated key keeps its first value. leer_base_datos passes the SQLite file through or
 * builds a libpq connection text from the pg_ keys, checking the port and refusing a stored
 * password.
 */
#include "core/comun/configuracion.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "core/comun/ruta_utf8.h"

namespace {

std::string sin_espacios(const std::string& s)
{
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    const auto fin = s.find_last_not_of(" \t\r\n");
    return s.substr(inicio, fin - inicio + 1);
}

}  // namespace

std::optional<std::string> leer_ajuste(const std::string& ruta_config, const std::string& clave)
{
    // A file that cannot be opened leaves the stream failed, so getline stops at once and the
    // lookup gives nothing.
    std::ifstream archivo(ruta_utf8(ruta_config));
    std::string linea;
    while (std::getline(archivo, linea)) {
        linea = sin_espacios(linea);
        // Only a line that starts with "#" is a comment; a "#" after a value stays part of the
        // value.
        if (linea.empty() || linea[0] == '#') continue;
        const auto igual = linea.find('=');
        if (igual == std::string::npos || sin_espacios(linea.substr(0, igual)) != clave) continue;
        std::string valor = sin_espacios(linea.substr(igual + 1));
        // An empty value ends the search with nothing, even when a later line gives the same key a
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
    // from_chars refuses a leading "+", and resto must reach the end, so "+30", "3x" and "2.5"
    // throw, as do 0, negatives and numbers beyond an int.
    const auto [resto, error] = std::from_chars(valor->data(), fin, n);
    if (error != std::errc{} || resto != fin || n < 1)
        throw std::runtime_error("respaldos_conservar debe ser un número entero mayor que cero, no \"" + *valor + "\" ("
                                 + ruta_config + ")");
    return n;
}

namespace {

// A value as libpq reads it between single quotes, so that a blank, a quote
// or a "key=" inside it stays part of the value and adds no setting.
std::string entre_comillas_simples(const std::string& valor)
{
    std::string salida = "'";
    for (char c : valor) {
        // A backslash or quote gets a backslash before it: O'Brien becomes 'O\'Brien'.
        if (c == '\\' || c == '\'') salida += '\\';
        salida += c;
    }
    return salida + "'";
}

void validar_puerto(const std::string& ruta_config, const std::string& puerto)
{
    int n = 0;
    const char* fin = puerto.data() + puerto.size();
    const auto [resto, error] = std::from_chars(puerto.data(), fin, n);
    if (error != std::errc{} || resto != fin || n < 1 || n > 65535)
        throw std::runtime_error("pg_puerto debe ser un número de puerto, de 1 a 65535, no \"" + puerto + "\" ("
                                 + ruta_config + ")");
}

}  // namespace

std::string leer_base_datos(const std::string& ruta_config, const std::string& archivo)
{
    const std::string motor = leer_ajuste(ruta_config, "base_datos").value_or("sqlite");
    if (motor == "sqlite") return archivo;
    if (motor != "postgresql")
        throw std::runtime_error("base_datos debe ser sqlite o postgresql, no \"" + motor + "\" (" + ruta_config + ")");
    // Any non-empty pg_contrasena line throws; an empty one reads as missing and passes.
    if (leer_ajuste(ruta_config, "pg_contrasena"))
        throw std::runtime_error("La contraseña del servidor de datos no va en " + ruta_config
                                 + ": guárdela en el archivo de contraseñas de PostgreSQL (pgpass.conf en Windows, "
                                   "~/.pgpass en Linux) y borre la línea pg_contrasena.");
    if (auto puerto = leer_ajuste(ruta_config, "pg_puerto")) validar_puerto(ruta_config, *puerto);
    std::string conexion;
    const std::pair<const char*, const char*> claves[] = {
        {"pg_servicio", "service"}, {"pg_servidor", "host"}, {"pg_puerto", "port"},
        {"pg_base", "dbname"},      {"pg_usuario", "user"},
    };
    // Settings come out in this fixed order, each only when set, joined by single spaces:
    // host='db' port='5432'. With none set, the result is the prefix alone.
    for (const auto& [clave, palabra] : claves)
        if (auto valor = leer_ajuste(ruta_config, clave))
            conexion += std::string(conexion.empty() ? "" : " ") + palabra + "=" + entre_comillas_simples(*valor);
    return std::string(PREFIJO_POSTGRESQL) + conexion;
}
