#pragma once
// A small PDF writer over libharu: pages of A4 or US Letter, the standard
// Helvetica fonts (not embedded), texts placed at a baseline point, straight
// lines, and saving to a path. Every libharu failure becomes a
// std::runtime_error with a Spanish reason.

#include <memory>
#include <string>
#include <type_traits>

#include <hpdf.h>

enum class TamanoPagina { A4, Carta };
enum class Letra { Helvetica, HelveticaNegrita };
enum class Alineacion { Izquierda, Centro, Derecha };

// UTF-8 to the single-byte WinAnsi (Windows-1252) code of the standard fonts.
// Every character outside that set, and every invalid sequence, becomes one
// "?" so that the rest of the text survives.
std::string a_winansi(const std::string& utf8);

class DocumentoPdf {
public:
    explicit DocumentoPdf(TamanoPagina tamano);
    // Neither copied nor moved: libharu keeps the address of error_.
    DocumentoPdf(const DocumentoPdf&) = delete;
    DocumentoPdf& operator=(const DocumentoPdf&) = delete;

    // Starts a page; the font must be chosen again on it.
    void nueva_pagina();
    void fuente(Letra letra, double tamano);
    // UTF-8 text with its baseline at y; x is where the text starts, its
    // centre or its end, as the alignment says.
    void texto(const std::string& utf8, double x, double y, Alineacion alineacion = Alineacion::Izquierda);
    // With the default pen: 1 point wide, black.
    void linea(double x1, double y1, double x2, double y2);
    // Writes the whole file, replacing an existing one.
    void guardar(const std::string& ruta);

    // Where libharu reports its errors; public only for the C callback.
    struct ErrorHaru {
        HPDF_STATUS codigo = HPDF_OK;
        HPDF_STATUS detalle = HPDF_OK;
    };

private:
    struct Liberar {
        void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
    };

    void comprobar(HPDF_STATUS estado, const char* que);
    HPDF_Page pagina_actual(const char* que) const;

    ErrorHaru error_;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, Liberar> doc_;
    HPDF_Page pagina_ = nullptr;
    TamanoPagina tamano_;
};
