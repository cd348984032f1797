#pragma once
// A decoded ticket drawn as the paper would show it, in a monospaced font:
// for people to look at (the picture in docs/), not for comparing.

#include <QImage>

#include "soporte/decodificador_escpos.h"

// One character cell per column; double width and height drawn doubled,
// bold as bold, each line aligned as it was sent. A dashed line marks a cut.
QImage dibujar_ticket(const Impresion& impresion, int columnas, TablaCodigos tabla);
