#pragma once
// Reads a written PDF back with poppler: the words of each page with their
// start, end and baseline in PDF points (origin at the bottom-left corner),
// their font and size, and the document's fonts.

#include <string>
#include <vector>

struct PalabraLeida {
    std::string texto;
    double x = 0;     // left edge
    double fin = 0;   // right edge
    double base = 0;  // baseline
    std::string fuente;
    double tamano = 0;
};

struct PaginaLeida {
    double ancho = 0;
    double alto = 0;
    std::vector<PalabraLeida> palabras;
};

struct FuenteLeida {
    std::string nombre;
    bool incrustada = false;
};

struct PdfLeido {
    std::vector<PaginaLeida> paginas;
    std::vector<FuenteLeida> fuentes;
};

// Fails the test (and returns nothing) when the file cannot be read.
PdfLeido leer_pdf(const std::string& ruta);

// The words whose baseline is at y (within half a point), left to right,
// joined by single spaces.
std::string renglon(const PaginaLeida& pagina, double y);

// The first word with this text; fails the test when there is none.
PalabraLeida palabra(const PaginaLeida& pagina, const std::string& texto);

// True when the page has a dark pixel at (x, y), in PDF points.
bool hay_tinta(const std::string& ruta, int indice_pagina, double x, double y);
