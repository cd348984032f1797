/*
 * Decodes an ESC/POS byte stream into printed lines with their style, and into printer events,
 * each carrying its byte offset. Lector walks the bytes once. Printable bytes gather into the
 * current line, LF closes that line with the style in force, and ESC, GS and DLE commands either
 * change that style or append an event. Impresion's queries then search the decoded lines and
 * events in order.
 */
#include "soporte/decodificador_escpos.h"

#include <stdexcept>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char GS = 0x1D;
constexpr unsigned char LF = 0x0A;
constexpr unsigned char DLE = 0x10;
constexpr unsigned char EOT = 0x04;

class Lector {
public:
    explicit Lector(std::string_view bytes) : bytes_(bytes) {}

    Impresion leer()
    {
        while (i_ < bytes_.size()) {
            const unsigned char b = byte();
            if (b == LF) {
                terminar_linea();
            } else if (b == ESC || b == GS) {
                // Commands are accepted only at the start of a line, so a style never changes
                // partway through a line's text; the offset reported is the command's own byte.
                if (!actual_.empty()) fallar("orden a mitad de renglón", i_ - 1);
                b == ESC ? orden_esc() : orden_gs();
            } else if (b == DLE) {
                if (!actual_.empty()) fallar("orden a mitad de renglón", i_ - 1);
                const std::size_t desde = i_ - 1;
                argumento({EOT});
                // For example, 10 04 01 at the start gives an estado event with value 1, spanning
                // offsets 0 to 3.
                const int cual = argumento({1, 2, 4});
                evento(TipoEvento::estado, cual, desde);
            } else if (b < 0x20 || b == 0x7F) {
                fallar("byte de control desconocido", i_ - 1);
            } else {
                // A high byte means something only within a code page, so an ESC t must come
                // first; an ESC @ clears that choice again.
                if (b >= 0x80 && !tabla_) fallar("byte alto sin tabla de códigos elegida", i_ - 1);
                // Set only on a line's first character, so it marks where the line's text begins.
                if (actual_.empty()) inicio_linea_ = i_ - 1;
                actual_ += static_cast<char>(b);
            }
        }
        // Leftover text reports the offset where its line began, not the end of the data.
        if (!actual_.empty()) fallar("texto sin salto de línea al final", inicio_linea_);
        return std::move(impresion_);
    }

private:
    [[noreturn]] void fallar(const std::string& motivo, std::size_t posicion) const
    {
        throw std::runtime_error(motivo + " en el byte " + std::to_string(posicion));
    }

    unsigned char byte()
    {
        if (i_ >= bytes_.size()) fallar("orden incompleta", i_);
        // Every read goes through here, so a command cut off at the end of the data throws with
        // the offset just past that data.
        return static_cast<unsigned char>(bytes_[i_++]);
    }

    // The argument of a command, which must be one of the allowed values.
    unsigned char argumento(std::initializer_list<unsigned char> validos)
    {
        const unsigned char b = byte();
        for (unsigned char v : validos)
            if (b == v) return b;
        // fallar never returns, so the end of this function is never reached without a value.
        fallar("argumento inesperado " + std::to_string(b), i_ - 1);
    }

    void evento(TipoEvento tipo, int valor, std::size_t desde)
    {
        // fin is the current i_, so an event must be recorded only after all of its arguments have
        // been read.
        impresion_.eventos.push_back({tipo, valor, desde, i_});
    }

    void orden_esc()
    {
        const std::size_t desde = i_ - 1;
        switch (byte()) {
        case '@':
            // After a reset, high bytes need a new ESC t before they are accepted.
            estilo_ = {};
            tabla_ = false;
            evento(TipoEvento::inicio, 0, desde);
            break;
        case 't':
            tabla_ = true;
            evento(TipoEvento::tabla, argumento({2, 19}), desde);
            break;
        case 'a': estilo_.alineacion = static_cast<AlineacionImpresora>(argumento({0, 1, 2})); break;
        case 'E': estilo_.negrita = argumento({0, 1}) == 1; break;
        // Any byte is taken as the number of lines to feed.
        case 'd': evento(TipoEvento::avance, byte(), desde); break;
        // Only pin 0 or 1 is accepted, followed by exactly 25 and 250; the pin becomes the event's
        // value.
        case 'p': {
            const int pin = argumento({0, 1});
            argumento({25});
            argumento({250});
            evento(TipoEvento::cajon, pin, desde);
            break;
        }
        default: fallar("orden ESC desconocida", desde);
        }
    }

    void orden_gs()
    {
        const std::size_t desde = i_ - 1;
        switch (byte()) {
        case '!': {
            const unsigned char n = argumento({0x00, 0x01, 0x10, 0x11});
            // The high nibble gives the width and the low nibble the height, each plus one: 0x10
            // gives ancho 2 and alto 1, while 0x11 gives 2 and 2.
            estilo_.ancho = (n >> 4) + 1;
            estilo_.alto = (n & 0x0F) + 1;
            break;
        }
        case 'V': {
            // 65 is a full cut and 66 a partial one; both must be followed by 0.
            const unsigned char m = argumento({65, 66});
            argumento({0});
            evento(m == 65 ? TipoEvento::corte_total : TipoEvento::corte_parcial, 0, desde);
            break;
        }
        default: fallar("orden GS desconocida", desde);
        }
    }

    void terminar_linea()
    {
        // Copying estilo_ gives the line the alignment, bold and size in force at its LF, which is
        // also its style at the start, since no command may come inside a line.
        LineaImpresa l = estilo_;
        l.texto = std::move(actual_);
        // An empty line has no first text byte, so its position is the LF's own offset, because i_
        // has already moved past it.
        l.posicion = l.texto.empty() ? i_ - 1 : inicio_linea_;
        impresion_.lineas.push_back(std::move(l));
        actual_.clear();
    }

    std::string_view bytes_;
    std::size_t i_ = 0;
    // A LineaImpresa used only for its style fields, as the template for each finished line.
    LineaImpresa estilo_;
    bool tabla_ = false;
    std::string actual_;
    std::size_t inicio_linea_ = 0;
    Impresion impresion_;
};

}  // namespace

std::size_t Impresion::cuantos(TipoEvento tipo) const
{
    std::size_t n = 0;
    for (const EventoImpresora& e : eventos) n += e.tipo == tipo;
    return n;
}

std::optional<EventoImpresora> Impresion::primero(TipoEvento tipo) const
{
    for (const EventoImpresora& e : eventos)
        if (e.tipo == tipo) return e;
    return std::nullopt;
}

const LineaImpresa* Impresion::linea(std::string_view texto) const
{
    for (const LineaImpresa& l : lineas)
        if (l.texto == texto) return &l;
    return nullptr;
}

Impresion decodificar_escpos(std::string_view bytes) { return Lector(bytes).leer(); }
