/*
 * Measures texts in the standard Helvetica fonts and breaks a text into lines that fit a width.
 * Control characters become spaces, the text splits into words at spaces, and words are packed
 * into lines greedily. A word wider than a line is cut between UTF-8 characters.
 */
#include "core/documentos/renglones.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

#include <hpdf.h>

namespace {

struct LiberarDoc {
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

// C0 controls and DEL are single bytes; the C1 controls U+0080 to U+009F are
// 0xC2 0x80 to 0xC2 0x9F in UTF-8.
std::string sin_controles(const std::string& texto)
{
    std::string limpio;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        const bool c1 = c == 0xC2 && i + 1 < texto.size() && static_cast<unsigned char>(texto[i + 1]) >= 0x80
                        && static_cast<unsigned char>(texto[i + 1]) <= 0x9F;
        // Replaced by a space rather than dropped, so a tab or line feed still separates words.
        if (c < 0x20 || c == 0x7F || c1) {
            limpio += ' ';
            // Skips the second byte of the C1 pair.
            if (c1) ++i;
        } else {
            limpio += texto[i];
        }
    }
    return limpio;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool continua_caracter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::vector<std::string> palabras(const std::string& texto)
{
    std::vector<std::string> lista;
    std::string actual;
    for (char c : texto) {
        // Runs of spaces, and spaces at either end, produce no empty words.
        if (c != ' ') {
            actual += c;
        } else if (!actual.empty()) {
            lista.push_back(std::move(actual));
            actual.clear();
        }
    }
    if (!actual.empty()) lista.push_back(std::move(actual));
    return lista;
}

}  // namespace

double ancho_texto(const std::string& utf8, Letra letra, double tamano)
{
    // Fonts give their widths without a page: one document serves every
    // measure for the life of the process.
    static const std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, LiberarDoc> doc(HPDF_New(nullptr, nullptr));
    if (!doc) throw std::runtime_error("Error al crear el PDF: memoria insuficiente");
    HPDF_Font f =
        HPDF_GetFont(doc.get(), letra == Letra::HelveticaNegrita ? "Helvetica-Bold" : "Helvetica", "WinAnsiEncoding");
    if (!f) throw std::runtime_error("Error al crear el PDF (medir texto): sin tipo de letra");
    const std::string bytes = a_winansi(utf8);
    const HPDF_TextWidth w =
        HPDF_Font_TextWidth(f, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), static_cast<HPDF_UINT>(bytes.size()));
    // Font widths come in thousandths of the size: 2500 units at size 12 are 30 points.
    return static_cast<double>(w.width) * tamano / 1000.0;
}

std::vector<std::string> partir_en_renglones(const std::string& texto, Letra letra, double tamano, double ancho)
{
    // Starts with one empty line, so a text with no words gives {""}.
    std::vector<std::string> renglones{""};
    auto cabe = [&](const std::string& s) { return ancho_texto(s, letra, tamano) <= ancho; };
    for (const std::string& palabra : palabras(sin_controles(texto))) {
        std::string& ultimo = renglones.back();
        std::string junto = ultimo;
        if (!junto.empty()) junto += ' ';
        junto += palabra;
        if (cabe(junto)) {
            ultimo = junto;
            continue;
        }
        // A word that does not fit after the line's text starts a new line; it then goes in piece
        // by piece below.
        if (!ultimo.empty()) renglones.emplace_back();
        // Cut a word too wide for a line of its own, never inside a character.
        for (std::size_t i = 0; i < palabra.size();) {
            std::size_t fin = i + 1;
            while (fin < palabra.size() && continua_caracter(palabra[fin])) ++fin;
            const std::string pieza = palabra.substr(i, fin - i);
            // An empty line always takes the piece, so a single character wider than ancho still
            // gets a line of its own and the loop moves on.
            if (!renglones.back().empty() && !cabe(renglones.back() + pieza)) renglones.emplace_back();
            renglones.back() += pieza;
            i = fin;
        }
    }
    return renglones;
}
