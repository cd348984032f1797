/*
 * Checks the PDF writer from two sides. The first is a_winansi, which maps UTF-8 text to one byte
 * per character. The second is DocumentoPdf, whose documents are written into a temporary folder
 * and read back with leer_pdf, renglon, palabra and hay_tinta. Each written test builds a document
 * in the order nueva_pagina, fuente, then texto or linea, and finally guardar, and it checks sizes
 * and positions in points. The error tests show that a failed call throws std::runtime_error and
 * that the same DocumentoPdf still works for the calls that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <QTemporaryDir>

#include "core/documentos/pdf.h"
#include "soporte/lector_pdf.h"

namespace {

// One case holds the UTF-8 input and the exact bytes a_winansi must return for it.
struct CasoWinAnsi {
    std::string utf8;
    std::string esperado;
};

class Codificacion : public ::testing::TestWithParam<CasoWinAnsi> {};

// Whole strings are compared, so an extra or missing byte fails just as a wrong byte does.
TEST_P(Codificacion, CadaCaracterEsUnByteOUnaInterrogacion)
{
    EXPECT_EQ(a_winansi(GetParam().utf8), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Pdf, Codificacion,
    ::testing::Values(CasoWinAnsi{"Café  -  $2.50", "Caf\xE9  -  $2.50"},
                      CasoWinAnsi{"ñÑ¿¡ÁÉÍÓÚüº½", "\xF1\xD1\xBF\xA1\xC1\xC9\xCD\xD3\xDA\xFC\xBA\xBD"},
                      CasoWinAnsi{"• €… — “x” ™ Œ Ÿ", "\x95 \x80\x85 \x97 \x93x\x94 \x99 \x8C \x9F"},
                      // Outside the fonts' set: one stand-in each, the rest kept.
                      CasoWinAnsi{"Mesa 🧾 5", "Mesa ? 5"}, CasoWinAnsi{"李 سلام Ж", "? ???? ?"},
                      CasoWinAnsi{"a\tb\x7F", "a?b?"},
                      // A broken UTF-8 sequence is a stand-in too, never a crash.
                      CasoWinAnsi{"x\xFFy\xC3", "x?y?"},
                      // A letter and its combining accent are printed as one letter.
                      CasoWinAnsi{"Jose\xCC\x81", "Jos\xE9"}, CasoWinAnsi{"", ""}));

// Each test gets its own QTemporaryDir, so files from one test never meet another's. ruta builds a
// path inside that folder.
class PdfEscrito : public ::testing::Test {
protected:
    std::string ruta(const std::string& nombre) const
    {
        // The name is joined under the temporary folder and converted back to std::string for
        // DocumentoPdf and leer_pdf.
        return dir.filePath(QString::fromStdString(nombre)).toStdString();
    }
    QTemporaryDir dir;
};

TEST_F(PdfEscrito, TextosEnSuPosicionFuenteYAlineacion)
{
    // The document is built and saved inside its own block, so it is gone before leer_pdf opens
    // the file.
    const std::string archivo = ruta("a.pdf");
    {
        DocumentoPdf pdf(TamanoPagina::Carta);
        pdf.nueva_pagina();
        pdf.fuente(Letra::Helvetica, 12);
        // The emoji has no WinAnsi byte, so the text at y 700 reads back with '?' in its place,
        // while ñ, ó, ¿ and € survive.
        pdf.texto("Señor 🧾 López ¿€?", 50, 700);
        pdf.fuente(Letra::HelveticaNegrita, 16);
        // With Alineacion::Derecha, x is where the text ends: the check below expects derecha.fin
        // at 500, not its start.
        pdf.texto("Derecha", 500, 600, Alineacion::Derecha);
        // With Centro, x is the middle of the text: (x + fin) / 2 is checked against 300.
        pdf.texto("Centro", 300, 500, Alineacion::Centro);
        pdf.nueva_pagina();
        pdf.fuente(Letra::Helvetica, 11);
        pdf.texto("Segunda", 60, 750);
        pdf.guardar(archivo);
    }
    const PdfLeido leido = leer_pdf(archivo);
    ASSERT_EQ(leido.paginas.size(), 2u);
    const PaginaLeida& p = leido.paginas[0];
    // 612 by 792 points is the Carta page size.
    EXPECT_NEAR(p.ancho, 612, 0.01);
    EXPECT_NEAR(p.alto, 792, 0.01);
    EXPECT_EQ(renglon(p, 700), "Señor ? López ¿€?");
    const PalabraLeida senor = palabra(p, "Señor");
    EXPECT_NEAR(senor.x, 50, 0.05);
    EXPECT_EQ(senor.fuente, "Helvetica");
    EXPECT_DOUBLE_EQ(senor.tamano, 12);
    const PalabraLeida derecha = palabra(p, "Derecha");
    EXPECT_NEAR(derecha.fin, 500, 0.05);
    EXPECT_NEAR(derecha.base, 600, 0.05);
    EXPECT_EQ(derecha.fuente, "Helvetica-Bold");
    const PalabraLeida centro = palabra(p, "Centro");
    EXPECT_NEAR((centro.x + centro.fin) / 2, 300, 0.05);
    EXPECT_EQ(renglon(leido.paginas[1], 750), "Segunda");
    EXPECT_DOUBLE_EQ(palabra(leido.paginas[1], "Segunda").tamano, 11);

    // Standard fonts, named and not embedded.
    ASSERT_EQ(leido.fuentes.size(), 2u);
    // Only two fonts were used, so leer_pdf must list exactly Helvetica and Helvetica-Bold, and
    // neither may be embedded.
    for (const FuenteLeida& f : leido.fuentes) {
        EXPECT_TRUE(f.nombre == "Helvetica" || f.nombre == "Helvetica-Bold") << f.nombre;
        EXPECT_FALSE(f.incrustada);
    }
}

TEST_F(PdfEscrito, A4YLineaNegraDeUnPunto)
{
    const std::string archivo = ruta("linea.pdf");
    {
        // An A4 page comes out as 595.28 by 841.89 points.
        DocumentoPdf pdf(TamanoPagina::A4);
        pdf.nueva_pagina();
        // The line runs from x 50 to 550 at y 400, with no width or colour chosen. The samples
        // below expect black ink about one point thick.
        pdf.linea(50, 400, 550, 400);
        pdf.guardar(archivo);
    }
    const PdfLeido leido = leer_pdf(archivo);
    ASSERT_EQ(leido.paginas.size(), 1u);
    EXPECT_NEAR(leido.paginas[0].ancho, 595.28, 0.01);
    EXPECT_NEAR(leido.paginas[0].alto, 841.89, 0.01);
    // Ink is sampled just inside both ends and at the middle. Two points above, two below and two
    // beyond each end must be blank, which bounds both the thickness and the length.
    for (double x : {51.0, 300.0, 549.0}) EXPECT_TRUE(hay_tinta(archivo, 0, x, 400)) << x;
    EXPECT_FALSE(hay_tinta(archivo, 0, 300, 402));
    EXPECT_FALSE(hay_tinta(archivo, 0, 300, 398));
    EXPECT_FALSE(hay_tinta(archivo, 0, 48, 400));
    EXPECT_FALSE(hay_tinta(archivo, 0, 552, 400));
}

TEST_F(PdfEscrito, TextoMasLargoQueElLimiteDeLibharuNoRompeElDocumento)
{
    // A pasted note can hold one line longer than the 65,535 bytes that
    // libharu takes in one piece.
    const std::string archivo = ruta("largo.pdf");
    DocumentoPdf pdf(TamanoPagina::Carta);
    pdf.nueva_pagina();
    pdf.fuente(Letra::Helvetica, 11);
    // The text is 6 + 70,000 bytes in one call. It must still start at x 60, and the next call
    // must still land on its own baseline.
    pdf.texto("inicio" + std::string(70000, 'x'), 60, 400);
    pdf.texto("siguiente", 60, 385);
    pdf.guardar(archivo);
    const PdfLeido leido = leer_pdf(archivo);
    ASSERT_EQ(leido.paginas.size(), 1u);
    // Only the start is checked: the reader returns the long run as the first word, beginning with
    // "iniciox".
    EXPECT_NEAR(leido.paginas[0].palabras.at(0).x, 60, 0.05);
    EXPECT_EQ(leido.paginas[0].palabras.at(0).texto.substr(0, 7), "iniciox");
    EXPECT_EQ(renglon(leido.paginas[0], 385), "siguiente");
}

TEST_F(PdfEscrito, ErrorDeLibharuEsExcepcionYElDocumentoSigueUtil)
{
    DocumentoPdf pdf(TamanoPagina::Carta);
    // With no nueva_pagina yet there is no page to draw on, so texto throws and the document
    // survives.
    EXPECT_THROW(pdf.texto("sin página", 50, 50), std::runtime_error);
    pdf.nueva_pagina();
    try {
        // A negative size throws. The catch checks the message text, not only the exception type.
        pdf.fuente(Letra::Helvetica, -3);
        FAIL() << "un tamaño negativo debía fallar";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("tamaño de letra no válido"), std::string::npos) << e.what();
    }
    try {
        // The failed fuente left no font chosen, so texto also throws, with its own reason.
        pdf.texto("sin fuente", 50, 50);
        FAIL() << "un texto sin tipo de letra debía fallar";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no se eligió el tipo de letra"), std::string::npos) << e.what();
    }
    // After both failures, a valid font and text still produce a file that reads back correctly.
    pdf.fuente(Letra::Helvetica, 12);
    pdf.texto("bien", 50, 50);
    pdf.guardar(ruta("bien.pdf"));
    EXPECT_EQ(renglon(leer_pdf(ruta("bien.pdf")).paginas.at(0), 50), "bien");
}

TEST_F(PdfEscrito, GuardarDondeNoSePuedeDiceLaRutaYElMotivo)
{
    // A folder with a PDF-like name means guardar finds a directory where it would write.
    std::filesystem::create_directory(ruta("carpeta.pdf"));
    const struct {
        std::string destino;
        std::string motivo;
    } casos[] = {
        {ruta("no_existe/a.pdf"), "la carpeta no existe"},
        {ruta("carpeta.pdf"), "existe una carpeta con ese nombre"},
    };
    // Each case uses a fresh document. The message must be exactly the path followed by the
    // reason, so changing the wording means changing these strings.
    for (const auto& caso : casos) {
        DocumentoPdf pdf(TamanoPagina::A4);
        pdf.nueva_pagina();
        try {
            pdf.guardar(caso.destino);
            // ADD_FAILURE is used rather than FAIL, so the loop still goes on to the other case.
            ADD_FAILURE() << "guardar en " << caso.destino << " debía fallar";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "No se pudo guardar el archivo " + caso.destino + ": " + caso.motivo);
        }
    }
}

}  // namespace
