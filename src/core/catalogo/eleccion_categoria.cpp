/*
 * Builds and takes apart the "{id} | {name}" choice texts: texto_eleccion joins the parts,
 * id_de_eleccion reads the id back loosely, and partir_eleccion splits strictly.
 */
#include "core/catalogo/eleccion_categoria.h"

namespace {

constexpr std::string_view SEPARADOR = " | ";

}  // namespace

std::string texto_eleccion(long long id, std::string_view nombre)
{
    return std::to_string(id) + std::string(SEPARADOR) + std::string(nombre);
}

std::string id_de_eleccion(std::string_view eleccion)
{
    // find gives npos when the separator is absent, and substr(0, npos) keeps the whole text.
    return std::string(eleccion.substr(0, eleccion.find(SEPARADOR)));
}

std::optional<EleccionPartida> partir_eleccion(std::string_view eleccion)
{
    const std::size_t corte = eleccion.find(SEPARADOR);
    if (corte == std::string_view::npos) return std::nullopt;
    const std::string_view resto = eleccion.substr(corte + SEPARADOR.size());
    if (resto.find(SEPARADOR) != std::string_view::npos) return std::nullopt;
    return EleccionPartida{std::string(eleccion.substr(0, corte)), std::string(resto)};
}
