#pragma once
// Rules of joining two tables' bills.

#include <string>

// The observation of two joined tables: each one that is not empty as
// "{mesa}: {observación}", the destination's first, one per line.
std::string unir_observaciones(const std::string& mesa_destino, const std::string& destino,
                               const std::string& mesa_origen, const std::string& origen);
