#pragma once
// Reads back the ESC/POS we send, and only that: any other byte or command,
// a command cut short, a command in the middle of a line or a high byte
// before a code page is chosen throws std::runtime_error with its offset.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/impresion/escpos.h"

struct LineaImpresa {
    std::string texto;  // code page bytes, one per character
    AlineacionImpresora alineacion = AlineacionImpresora::izquierda;
    bool negrita = false;
    int ancho = 1;  // size multipliers
    int alto = 1;
    std::size_t posicion = 0;  // offset of its first byte

    // Columns it takes on the paper.
    std::size_t columnas() const { return texto.size() * static_cast<std::size_t>(ancho); }
};

// `estado` is a network printer's state asked after the data (DLE EOT n).
enum class TipoEvento { inicio, tabla, avance, corte_total, corte_parcial, cajon, estado };

struct EventoImpresora {
    TipoEvento tipo;
    int valor = 0;  // the table's number, the lines fed, the drawer's pin or the state asked
    std::size_t posicion = 0;
    std::size_t fin = 0;  // offset just past the command
};

struct Impresion {
    std::vector<LineaImpresa> lineas;
    std::vector<EventoImpresora> eventos;

    std::size_t cuantos(TipoEvento tipo) const;
    // The first event of the type, if any.
    std::optional<EventoImpresora> primero(TipoEvento tipo) const;
    // The line whose text is exactly this, if any.
    const LineaImpresa* linea(std::string_view texto) const;
};

Impresion decodificar_escpos(std::string_view bytes);
