#pragma once
// How many monthly backups the installation keeps, from its settings file
// (the folder and the count of newest copies are read in configuracion.h).

#include <string>

constexpr int RESPALDOS_MENSUALES_POR_DEFECTO = 12;

// "respaldos_mensuales": besides the newest copies, the first copy of each
// of that many months is kept, so that a fault noticed late still has a good
// copy. 0 keeps none. Any other value than a whole number from 0 up throws
// std::runtime_error saying so.
int leer_respaldos_mensuales(const std::string& ruta_config);
