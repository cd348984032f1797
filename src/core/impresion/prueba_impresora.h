#pragma once
// The slip printed by "Probar impresora": enough to see at a glance that
// the width, the code page and the cutter are set right.

#include <string>

#include "core/impresion/escpos.h"

// The café's name, a ruler across the paper, every accented letter of
// Spanish, amounts in both notations, then the cut. Never opens the drawer.
std::string codificar_prueba_impresora(const std::string& nombre_cafe, const PerfilImpresora& perfil);
