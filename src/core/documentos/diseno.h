#pragma once
// A document described as data: every text and line of every page at its
// position. Layouts are computed as this (tests check it without a PDF) and
// then drawn with the PDF writer.

#include <string>
#include <vector>

#include "core/documentos/pdf.h"

struct TextoColocado {
    std::string texto;
    double x = 0;
    double y = 0;
    Letra letra = Letra::Helvetica;
    double tamano = 12;
    Alineacion alineacion = Alineacion::Izquierda;

    bool operator==(const TextoColocado&) const = default;
};

struct LineaColocada {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    bool operator==(const LineaColocada&) const = default;
};

struct PaginaDiseno {
    std::vector<TextoColocado> textos;
    std::vector<LineaColocada> lineas;
};

struct Diseno {
    TamanoPagina tamano = TamanoPagina::A4;
    std::vector<PaginaDiseno> paginas;
};

// Draws every page and writes the file at ruta, replacing an existing one.
void guardar_diseno(const Diseno& diseno, const std::string& ruta);

// The path of the file nombre inside carpeta; both are UTF-8 texts.
std::string ruta_archivo(const std::string& carpeta, const std::string& nombre);
