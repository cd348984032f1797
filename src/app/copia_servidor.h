#pragma once
// "cafeteria --copiar-a-postgresql": moves the café's SQLite file to the
// server that cafeteria.ini names, once, before the terminals switch to it.

#include "ui/entorno.h"

// The option that asks for it on the command line.
inline constexpr const char* OPCION_COPIAR_A_POSTGRESQL = "--copiar-a-postgresql";

// Copies the installation's file into the settings' server and tells the
// user what was copied, or why nothing was. True when the copy landed.
bool copiar_al_servidor(const Rutas& rutas, Dialogos& dialogos);
