#include <gtest/gtest.h>

#include <string>

#include "core/impresion/pagina_codigos.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
#define CON_ICONV 1
#endif

namespace {

using namespace std::string_literals;

#ifdef CON_ICONV
// What glibc makes of one byte of a code page, in UTF-8.
std::string utf8_de_iconv(const char* tabla, unsigned char byte)
{
    const iconv_t cd = iconv_open("UTF-8", tabla);
    // iconv's documented failure value is the pointer (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        ADD_FAILURE() << "iconv no conoce " << tabla;
        return {};
    }
    char entrada[1] = {static_cast<char>(byte)};
    char salida[8] = {};
    char* pe = entrada;
    char* ps = salida;
    std::size_t quedan_e = 1;
    std::size_t quedan_s = sizeof salida;
    const std::size_t r = iconv(cd, &pe, &quedan_e, &ps, &quedan_s);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) ADD_FAILURE() << tabla << " no convierte el byte " << int{byte};
    return std::string(salida, ps);
}
#endif

}  // namespace

TEST(PaginaCodigos, CadaByteAltoComoLoLeeIconv)
{
#ifdef CON_ICONV
    for (auto [tabla, nombre] : {std::pair{TablaCodigos::cp850, "CP850"}, std::pair{TablaCodigos::cp858, "CP858"}})
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string utf8 = utf8_de_iconv(nombre, static_cast<unsigned char>(b));
            EXPECT_EQ(a_tabla(utf8, tabla), std::string(1, static_cast<char>(b))) << nombre << " byte " << b;
        }
#else
    GTEST_SKIP() << "sin iconv en esta plataforma";
#endif
}

TEST(PaginaCodigos, LoQueLaTablaNoTieneNiLosControlesLleganALaImpresora)
{
    struct Caso {
        std::string utf8;
        TablaCodigos tabla;
        std::string bytes;
    };
    const auto cp850 = TablaCodigos::cp850;
    const Caso casos[] = {
        {"Ñandú ¿sí? ¡ya!", cp850,
         "\xA5"
         "and\xA3 \xA8s\xA1? \xADya!"},
        {"1 €", cp850, "1 EUR"},
        {"1 €", TablaCodigos::cp858, "1 \xD5"},
        {"ı", TablaCodigos::cp858, "?"},  // the one CP850 letter CP858 gives up for "€"
        {"“Cafe” ‘solo’ – doble — … −1", cp850, "\"Cafe\" 'solo' - doble - ... -1"},
        {"té 中 😀", cp850, "t\x82 ? ?"},
        // Decomposed accents, as some keyboards and pasted text bring them,
        // print as the letter the table has; a mark with no such letter is "?".
        {"Cafe\u0301 N\u0303andu\u0301 x\u0301", cp850,
         "Caf\x82 \xA5"
         "and\xA3 x?"},
        // Commands hidden in user text lose their control bytes, C0, DEL and C1.
        {"T\xC3\xA9\x1Bp\x00\x19\xFA"s, cp850, "T\x82p?"},
        {"a\x1D"
         "V\x41\x00"
         "b\x7F\xC2\x85"
         "c\t\r\n"s,
         cp850, "aVAbc"},
        // Ill-formed UTF-8: one "?" for each longest valid start.
        {"a\x80"
         "b\xE2\x82"
         "c\xC0\xAF"
         "d\xED\xA0\x80"
         "e\xF5"
         "f\xF0\x9F\x98",
         cp850, "a?b?c??d???e?f?"},
    };
    for (const Caso& c : casos) EXPECT_EQ(a_tabla(c.utf8, c.tabla), c.bytes) << c.utf8;
}
