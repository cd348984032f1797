/*
 * Draws a Diseno with DocumentoPdf one page at a time, each page's texts before its lines, and
 * builds file paths with the platform's separator.
 */
#include "core/documentos/diseno.h"

#include <filesystem>
#include <optional>
#include <utility>

void guardar_diseno(const Diseno& diseno, const std::string& ruta)
{
    DocumentoPdf pdf(diseno.tamano);
    for (const PaginaDiseno& pagina : diseno.paginas) {
        pdf.nueva_pagina();
        // Reset on each page because a new page needs its font chosen again; the font is set only
        // when the letter or the size changes.
        std::optional<std::pair<Letra, double>> fuente_actual;
        for (const TextoColocado& t : pagina.textos) {
            const std::pair fuente{t.letra, t.tamano};
            if (fuente_actual != fuente) pdf.fuente(t.letra, t.tamano);
            fuente_actual = fuente;
            pdf.texto(t.texto, t.x, t.y, t.alineacion);
        }
        for (const LineaColocada& l : pagina.lineas) pdf.linea(l.x1, l.y1, l.x2, l.y2);
    }
    pdf.guardar(ruta);
}

std::string ruta_archivo(const std::string& carpeta, const std::string& nombre)
{
    return carpeta + static_cast<char>(std::filesystem::path::preferred_separator) + nombre;
}
