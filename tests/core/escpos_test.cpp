/*
 * Checks the ESC/POS document builder by decoding its bytes back into lines and events. The tests
 * cover amount lines padded to the column width, word wrapping at each character size, where the
 * code-table command goes after an initialize, and the printer test sheet. The helpers `perfil`
 * and `textos` build a profile that differs only in column count and reduce a decoded print to the
 * text of its lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/impresion/escpos.h"
#include "core/impresion/prueba_impresora.h"
#include "soporte/decodificador_escpos.h"

namespace {

// A default profile with only the width changed, so each case varies the column count alone.
PerfilImpresora perfil(int columnas)
{
    PerfilImpresora p;
    p.columnas = columnas;
    return p;
}

// Drops alignment and every other attribute of the decoded lines, so cases compare plain text
// lists.
std::vector<std::string> textos(const std::string& bytes)
{
    std::vector<std::string> t;
    for (const LineaImpresa& l : decodificar_escpos(bytes).lineas) t.push_back(l.texto);
    return t;
}

}  // namespace

TEST(Escpos, LineaConImporteCuentaCaracteresYCortaElNombreConPuntos)
{
    struct Caso {
        int columnas;
        std::string nombre;
        std::string importe;
        std::vector<std::string> lineas;
    };
    // For the first case, "Café con leche" is 14 characters and "$2.50" is 5, so 32 − 14 − 5
    // leaves 13 spaces between them. In the third case, 27 characters exceed the 26 available, so
    // the name keeps 23 characters and adds "...". In the last case the 32-character amount fills
    // the whole line, so the name gets a line of its own above it.
    const Caso casos[] = {
        {32, "Café con leche", "$2.50", {"Caf\x82 con leche             $2.50"}},
        // 26 characters are what $2.50 and its space leave on 32 columns.
        {32, "Jugo de naranja exprimido.", "$2.50", {"Jugo de naranja exprimido. $2.50"}},
        {32, "Jugo de naranja exprimido..", "$2.50", {"Jugo de naranja exprimi... $2.50"}},
        // 40 characters in 43 bytes fit the 41 columns left on 48.
        {48,
         "Sándwich de jamón crudo, rúcula y tomate",
         "$12.00",
         {"S\xA0ndwich de jam\xA2n crudo, r\xA3"
          "cula y tomate  $12.00"}},
        {32, "Té", "$1234567890123456789012345678.00", {"T\x82", "$1234567890123456789012345678.00"}},
    };
    for (const Caso& c : casos) {
        // A fresh document per case keeps bytes from earlier cases out of the comparison.
        DocumentoImpresora d(perfil(c.columnas));
        d.linea_con_importe(c.nombre, c.importe);
        EXPECT_EQ(textos(d.bytes()), c.lineas) << c.nombre;
    }
}

TEST(Escpos, TextoSeParteEnPalabrasAlAnchoDelTamano)
{
    DocumentoImpresora d(perfil(32));
    // The expected lines show the run of two spaces collapsing to one and "\n" forcing a break.
    // "La torta de cumpleaños sale al" is 30 columns, and adding " final" would reach 36.
    d.texto("Sin azúcar,  por favor.\nLa torta de cumpleaños sale al final con una vela");
    // At double width only 16 columns remain, so "Mesa del fondo" (14) cannot take " junto" (20).
    d.tamano(TamanoImpresora::doble_ancho).texto("Mesa del fondo junto a la ventana");
    // A 32-letter word has no space to break at, so it is cut hard into two 16-character pieces.
    d.tamano(TamanoImpresora::doble).texto("Supercalifragilisticoespialidoso");
    const std::vector<std::string> esperado = {
        ("Sin az\xA3"
         "car, por favor."),
        "La torta de cumplea\xA4os sale al",
        "final con una vela",
        "Mesa del fondo",
        "junto a la",
        "ventana",
        "Supercalifragili",
        "sticoespialidoso",
    };
    EXPECT_EQ(textos(d.bytes()), esperado);
}

TEST(Escpos, TablaDeCodigosSoloAntesDelPrimerByteAltoTrasCadaInicio)
{
    PerfilImpresora p = perfil(32);
    p.tabla = TablaCodigos::cp858;
    DocumentoImpresora d(p);
    // The code-table command appears once after each ESC @ (initialize), just before the first
    // byte above 0x7F. "Cafe" is plain ASCII and gets none, "Café" triggers it, "Té" does not
    // repeat it, and "Mañana" needs it again after the second initialize. Each `texto` ends its
    // line with "\n".
    d.inicializar().texto("Cafe").texto("Café").texto("Té").inicializar().texto("Mañana");
    EXPECT_EQ(d.bytes(),
              "\x1B@Cafe\n\x1Bt\x13"
              "Caf\x82\nT\x82\n\x1B@\x1Bt\x13Ma\xA4"
              "ana\n");
}

TEST(Escpos, HojaDePruebaMuestraAnchoTildesEImportes)
{
    for (int columnas : {32, 48}) {
        SCOPED_TRACE(columnas);
        const std::string bytes = codificar_prueba_impresora("Café Aroma", perfil(columnas));
        const Impresion i = decodificar_escpos(bytes);
        ASSERT_GE(i.lineas.size(), 6u);
        EXPECT_EQ(i.lineas[0].texto, "Caf\x82 Aroma");
        EXPECT_EQ(i.lineas[0].alineacion, AlineacionImpresora::centro);
        // The ruler line marks every fifth column with '+' and every tenth with its tens digit, so
        // indexes 24 to 29 read "+----3" at every width.
        const std::string regla = i.lineas[2].texto;
        EXPECT_EQ(regla.size(), static_cast<std::size_t>(columnas));
        EXPECT_EQ(regla.substr(0, 10), "----+----1");
        EXPECT_EQ(regla.substr(24, 6), "+----3") << regla;
        EXPECT_NE(i.linea("Columnas: " + std::to_string(columnas)), nullptr);
        // The accented-letter line is matched as the encoded bytes the decoder returns.
        EXPECT_NE(i.linea("\xA0\x82\xA1\xA2\xA3\x81\xA4\xB5\x90\xD6\xE0\xE9\x9A\xA5\xA8\xAD"), nullptr);
        EXPECT_NE(i.linea("$ 1.234,50 / $1,234.50"), nullptr);
        // The sheet must not open the cash drawer, and its last event must be the partial cut,
        // ending at the final byte.
        EXPECT_EQ(i.cuantos(TipoEvento::cajon), 0u);
        ASSERT_FALSE(i.eventos.empty());
        EXPECT_EQ(i.eventos.back().tipo, TipoEvento::corte_parcial);
        EXPECT_EQ(i.eventos.back().fin, bytes.size());
    }
}
