#pragma once
// The four areas of the restaurant, in the order in which every plan shows
// them as tabs.

#include <array>

inline constexpr std::array<const char*, 4> SECTORES = {"Salón Principal", "Piso 1", "Exterior/Deck", "Patio"};
