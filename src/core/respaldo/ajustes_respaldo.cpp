/*
 * Reads the count of monthly backups from the settings file, falling back to the default when the
 * key is absent.
 */
#include "core/respaldo/ajustes_respaldo.h"

#include <charconv>
#include <stdexcept>

#include "core/comun/configuracion.h"

int leer_respaldos_mensuales(const std::string& ruta_config)
{
    const auto valor = leer_ajuste(ruta_config, "respaldos_mensuales");
    if (!valor) return RESPALDOS_MENSUALES_POR_DEFECTO;
    int n = 0;
    const char* fin = valor->data() + valor->size();
    const auto [resto, error] = std::from_chars(valor->data(), fin, n);
    // The whole value must parse: "12 " and "-1" throw, and so does "+5", because from_chars takes
    // no plus sign.
    if (error != std::errc{} || resto != fin || n < 0)
        throw std::runtime_error("respaldos_mensuales debe ser un número entero desde cero, no \"" + *valor + "\" ("
                                 + ruta_config + ")");
    return n;
}
