#include "core/impresion/pagina_codigos.h"

#include <array>
#include <string_view>

#include <QList>
#include <QString>

namespace {

constexpr char32_t REEMPLAZO = 0xFFFD;

// The characters at 0x80..0xFF of CP850.
constexpr std::array<char32_t, 128> CP850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// CP858 differs from CP850 in this one place only.
constexpr unsigned char LUGAR_EURO_858 = 0xD5;
constexpr char32_t EURO = 0x20AC;

struct Llano {
    char32_t caracter;
    std::string_view texto;
};

// Plain forms of what users paste from word processors and phones.
constexpr std::array<Llano, 19> LLANOS = {{
    {0x20AC, "EUR"}, {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},   {0x2032, "'"}, {0x201C, "\""},
    {0x201D, "\""},  {0x201E, "\""}, {0x201F, "\""}, {0x2033, "\""}, {0x2010, "-"},   {0x2011, "-"}, {0x2012, "-"},
    {0x2013, "-"},   {0x2014, "-"},  {0x2015, "-"},  {0x2212, "-"},  {0x2026, "..."},
}};

bool es_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool es_continuacion(unsigned char b, unsigned char desde = 0x80, unsigned char hasta = 0xBF)
{
    return b >= desde && b <= hasta;
}

// The next character of UTF-8 text, advancing i past it. An ill-formed
// sequence gives one replacement character for its longest valid start
// (so "\xE2\x82" is one, "\xC0\xAF" two), as Unicode recommends.
char32_t siguiente(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int resto = 0;
    char32_t c = 0;
    unsigned char desde = 0x80;
    unsigned char hasta = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        resto = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        resto = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) desde = 0xA0;  // overlong
        if (b0 == 0xED) hasta = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        resto = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) desde = 0x90;  // overlong
        if (b0 == 0xF4) hasta = 0x8F;  // beyond U+10FFFF
    } else {
        return REEMPLAZO;
    }
    for (int k = 0; k < resto; ++k) {
        if (i >= s.size()) return REEMPLAZO;
        const auto b = static_cast<unsigned char>(s[i]);
        if (!(k == 0 ? es_continuacion(b, desde, hasta) : es_continuacion(b))) return REEMPLAZO;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

// The byte of c in the table, or 0 when the table lacks it.
unsigned char byte_de(char32_t c, TablaCodigos tabla)
{
    if (tabla == TablaCodigos::cp858) {
        if (c == EURO) return LUGAR_EURO_858;
        if (c == CP850[LUGAR_EURO_858 - 0x80]) return 0;
    }
    for (std::size_t k = 0; k < CP850.size(); ++k)
        if (CP850[k] == c) return static_cast<unsigned char>(0x80 + k);
    return 0;
}

std::string_view llano(char32_t c)
{
    for (const Llano& l : LLANOS)
        if (l.caracter == c) return l.texto;
    return "?";
}

// The characters of the text, composed: "e" followed by a combining acute
// accent, as some keyboards and macOS file names write it, becomes "é",
// which the code page has.
std::u32string compuesto(std::string_view utf8)
{
    std::u32string caracteres;
    caracteres.reserve(utf8.size());
    bool ascii = true;
    for (std::size_t i = 0; i < utf8.size();) {
        caracteres += siguiente(utf8, i);
        ascii = ascii && caracteres.back() < 0x80;
    }
    if (ascii) return caracteres;
    const QList<uint> nfc = QString::fromUcs4(caracteres.data(), static_cast<qsizetype>(caracteres.size()))
                                .normalized(QString::NormalizationForm_C)
                                .toUcs4();
    return {nfc.begin(), nfc.end()};
}

}  // namespace

int numero_escpos(TablaCodigos tabla) { return tabla == TablaCodigos::cp858 ? 19 : 2; }

std::string a_tabla(std::string_view utf8, TablaCodigos tabla)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (const char32_t c : compuesto(utf8)) {
        if (es_control(c)) continue;
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (const unsigned char b = byte_de(c, tabla)) {
            bytes += static_cast<char>(b);
        } else {
            bytes += llano(c);
        }
    }
    return bytes;
}
