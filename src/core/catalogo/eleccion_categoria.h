#pragma once
// The texts that name a category in the dialogs' choice lists: "{id} | {name}".

#include <optional>
#include <string>
#include <string_view>

std::string texto_eleccion(long long id, std::string_view nombre);

// The category id of a choice: the part before the first " | ", or the whole
// text when it holds none. A text typed by hand comes back as typed.
std::string id_de_eleccion(std::string_view eleccion);

struct EleccionPartida {
    std::string id;
    std::string nombre;
};

// The choice split at every " | "; nothing unless that gives exactly two
// parts (a name that itself holds " | " gives three).
std::optional<EleccionPartida> partir_eleccion(std::string_view eleccion);
