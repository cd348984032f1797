#pragma once
// Free text (a reason, a note) set in lines that fit a width on the page.

#include <string>
#include <vector>

#include "core/documentos/pdf.h"

// How wide the text is printed in that font and size, in points.
double ancho_texto(const std::string& utf8, Letra letra, double tamano);

// The text in lines no wider than `ancho` points, broken at spaces; a word
// wider than a whole line is cut between its characters. Line breaks, tabs
// and every other control character count as spaces, so that no word is
// lost and none prints as a stray mark. At least one line, maybe empty.
std::vector<std::string> partir_en_renglones(const std::string& texto, Letra letra, double tamano, double ancho);
