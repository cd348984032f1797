#pragma once
// Documents for receipt, kitchen and bar printers in ESC/POS. The builder
// writes whole lines only, each no wider than the paper at the current
// character size, and every text it receives goes through the printer's
// code page first, so no user text can reach the printer as a command.
//
// Bytes sent:
//   ESC @              1B 40           initialise (size, bold, alignment and table back to default)
//   ESC t n            1B 74 n         code page, n = 2 (CP850) or 19 (CP858), before the first byte >= 0x80
//   ESC a n            1B 61 n         alignment, 0 left, 1 centre, 2 right
//   ESC E n            1B 45 n         bold, 1 on, 0 off
//   GS ! n             1D 21 n         size, 0x00 normal, 0x01 double height, 0x10 double width, 0x11 both
//   LF                 0A              print the line
//   ESC d n            1B 64 n         print and feed n lines
//   GS V m 0           1D 56 41|42 00  feed to the cutter and cut, 65 (0x41) full, 66 (0x42) partial
//   ESC p 0 25 250     1B 70 00 19 FA  drawer pulse on pin 2: 50 ms on, 500 ms off

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/impresion/pagina_codigos.h"

struct PerfilImpresora {
    enum class Corte { total, parcial, ninguno };
    int columnas = 48;  // 32, 42 or 48 characters in the normal size
    TablaCodigos tabla = TablaCodigos::cp850;
    Corte corte = Corte::parcial;
    bool cajon = true;  // a cash drawer hangs from the printer
};

enum class AlineacionImpresora { izquierda = 0, centro = 1, derecha = 2 };

// The value of GS !: the high nibble widens, the low one heightens.
enum class TamanoImpresora { normal = 0x00, doble_alto = 0x01, doble_ancho = 0x10, doble = 0x11 };

class DocumentoImpresora {
public:
    explicit DocumentoImpresora(const PerfilImpresora& perfil);

    DocumentoImpresora& inicializar();
    DocumentoImpresora& alinear(AlineacionImpresora alineacion);
    DocumentoImpresora& negrita(bool activa);
    DocumentoImpresora& tamano(TamanoImpresora tamano);
    // UTF-8 text wrapped at words into as many lines as it needs; a line
    // feed in it starts a new line and a word longer than a line is split.
    DocumentoImpresora& texto(std::string_view utf8);
    // One line: the name on the left, cut with "..." to the width the
    // amount leaves, and the amount flush right. An amount that leaves no
    // room gets a line of its own below the name.
    DocumentoImpresora& linea_con_importe(std::string_view nombre, std::string_view importe);
    // A line of dashes across the paper.
    DocumentoImpresora& raya();
    DocumentoImpresora& avanzar(int lineas);
    // Feeds to the cutter and cuts as the profile says; without a cutter
    // it feeds past the tear bar instead.
    DocumentoImpresora& cortar();
    DocumentoImpresora& abrir_cajon();

    // Characters a line holds at the current size.
    int ancho() const;
    const std::string& bytes() const { return bytes_; }

private:
    void orden(std::initializer_list<char> secuencia);
    // Prints one line of code page bytes that already fits.
    void renglon(const std::string& codificado);

    PerfilImpresora perfil_;
    TamanoImpresora tamano_ = TamanoImpresora::normal;
    bool tabla_elegida_ = false;
    std::string bytes_;
};
