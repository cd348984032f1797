/*
 * Tests the daily cash-closing report in two layers. disenar_reporte_cierre turns a date, a time,
 * a total and a list of payment methods into a Diseno of placed texts and lines on each page.
 * generar_pdf_cierre takes its time from the fixture's clock, writes that design as an A4 PDF
 * named cierre_<date>.pdf under rutas.CIERRE_DIR and returns the path. The design tests compare
 * exact coordinates, so they pin the layout: rows 25 points apart from y 680, a rule 35 points
 * under the last row (670 with no rows) and the total 30 points under the rule. The file tests
 * read the PDF back, check the folder's contents and check that failures reach the caller as
 * exceptions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/caja/reporte_cierre.h"
#include "soporte/entorno.h"
#include "soporte/lector_pdf.h"

namespace fs = std::filesystem;

namespace {

using Textos = std::vector<TextoColocado>;

// Builds n methods with amounts 10, 20, 30 and so on. Only their count and order matter to the
// position tests.
Desglose metodos(int cuantos)
{
    Desglose d;
    for (int i = 1; i <= cuantos; ++i) d.push_back({"M" + std::to_string(i), 10.0 * i});
    return d;
}

// The y of every text that begins with "• ", page by page.
std::vector<std::vector<double>> filas(const Diseno& d)
{
    // One inner vector is added per page, even for a page with no rows, so index i always means
    // page i.
    std::vector<std::vector<double>> ys;
    for (const PaginaDiseno& p : d.paginas) {
        ys.emplace_back();
        // rfind from position 0 can only match at the start, so this keeps texts that begin with
        // the bullet. In these layouts only method labels do.
        for (const TextoColocado& t : p.textos)
            if (t.texto.rfind("• ", 0) == 0) ys.back().push_back(t.y);
    }
    return ys;
}

TEST(DisenoCierre, CabeceraFilasLineaYTotal)
{
    // With two methods the rows sit at 680 and 655, the rule at 620 = 655 - 35 and the total at
    // 590 = 620 - 30.
    const Diseno d = disenar_reporte_cierre("2026-03-14", "21:05:09", 970.5, {{"Efectivo", 950.5}, {"Tarjeta", 20}});
    EXPECT_EQ(d.tamano, TamanoPagina::A4);
    ASSERT_EQ(d.paginas.size(), 1u);
    const auto N = Letra::HelveticaNegrita;
    const auto H = Letra::Helvetica;
    const auto D = Alineacion::Derecha;
    // The order of the texts is part of the check: title, date, time, heading, a label and an
    // amount for each method, then the total's label and amount. Labels start at x 70, and amounts
    // are right-aligned at 500.
    EXPECT_EQ(d.paginas[0].textos, (Textos{
                                       {"CIERRE DE CAJA DIARIO", 300, 800, N, 18, Alineacion::Centro},
                                       {"Fecha de reporte: 2026-03-14", 50, 760, H, 12},
                                       {"Hora: 21:05:09", 400, 760, H, 12},
                                       {"DETALLE POR MÉTODO DE PAGO:", 50, 710, N, 14},
                                       {"• Efectivo:", 70, 680, H, 12},
                                       {"$ 950.50", 500, 680, H, 12, D},
                                       {"• Tarjeta:", 70, 655, H, 12},
                                       {"$ 20.00", 500, 655, H, 12, D},
                                       {"TOTAL GENERAL DEL DÍA:", 50, 590, N, 16},
                                       {"$ 970.50", 500, 590, N, 16, D},
                                   }));
    // The one rule runs from x 50 to 550.
    EXPECT_EQ(d.paginas[0].lineas, (std::vector<LineaColocada>{{50, 620, 550, 620}}));
}

TEST(DisenoCierre, PosicionesSegunElNumeroDeMetodos)
{
    const struct {
        int metodos;
        std::vector<double> filas;
        double linea;
    } casos[] = {
        {0, {}, 670},
        {1, {680}, 645},
        {2, {680, 655}, 620},
        {3, {680, 655, 630}, 595},
    };
    // For every count, rows step down by 25 from 680. The rule is 35 under the last row, and the
    // last text is the total, 30 under the rule.
    for (const auto& caso : casos) {
        const Diseno d = disenar_reporte_cierre("2026-03-14", "10:00:00", 0, metodos(caso.metodos));
        ASSERT_EQ(d.paginas.size(), 1u);
        EXPECT_EQ(filas(d)[0], caso.filas) << caso.metodos;
        ASSERT_EQ(d.paginas[0].lineas.size(), 1u);
        EXPECT_EQ(d.paginas[0].lineas[0].y1, caso.linea) << caso.metodos;
        EXPECT_EQ(d.paginas[0].textos.back().y, caso.linea - 30) << caso.metodos;
    }
}

TEST(DisenoCierre, DesgloseLargoSigueEnPaginasNuevas)
{
    // 24 rows fill the first page; the line and the total then stand alone
    // at the top of the second.
    Diseno d = disenar_reporte_cierre("2026-03-14", "10:00:00", 0, metodos(24));
    // 24 rows reach 680 - 23·25 = 105, and the rule and total no longer fit under them. Page 2
    // therefore opens with the rule at 790 and the total at 760, and page 1 has no rule at all.
    ASSERT_EQ(d.paginas.size(), 2u);
    EXPECT_EQ(filas(d)[0].size(), 24u);
    EXPECT_EQ(filas(d)[0].back(), 105);
    EXPECT_EQ(d.paginas[1].lineas, (std::vector<LineaColocada>{{50, 790, 550, 790}}));
    EXPECT_EQ(d.paginas[1].textos.size(), 2u);
    EXPECT_EQ(d.paginas[1].textos[0].y, 760);
    EXPECT_TRUE(d.paginas[0].lineas.empty());

    // Later pages hold 29 rows each, from 800 down to 100.
    d = disenar_reporte_cierre("2026-03-14", "10:00:00", 0, metodos(54));
    // 54 rows split as 24 on page 1, then 29 on page 2 from 800 down to 800 - 28·25 = 100, then 1
    // on page 3 at 800. The rule follows 35 lower, at 765.
    ASSERT_EQ(d.paginas.size(), 3u);
    EXPECT_EQ(filas(d)[1].size(), 29u);
    EXPECT_EQ(filas(d)[1].front(), 800);
    EXPECT_EQ(filas(d)[1].back(), 100);
    EXPECT_EQ(filas(d)[2], (std::vector<double>{800}));
    EXPECT_EQ(d.paginas[2].lineas[0].y1, 765);
    // A total of 0 still prints as "$ 0.00", as the last text of the last page.
    EXPECT_EQ(d.paginas[2].textos.back().texto, "$ 0.00");
}

TEST(DisenoCierre, MontosConMilesYSigno)
{
    // t[5] is the first amount, after the title, date, time, heading and method label. Thousands
    // take commas, and the minus sign comes after "$ ".
    const Diseno d = disenar_reporte_cierre("2026-03-14", "10:00:00", 1000000, {{"Efectivo", -1234.5}});
    const Textos& t = d.paginas[0].textos;
    EXPECT_EQ(t[5].texto, "$ -1,234.50");
    EXPECT_EQ(t.back().texto, "$ 1,000,000.00");
}

// BaseTemporal supplies rutas and reloj. esperado is the path generar_pdf_cierre must return for
// 2026-03-14.
class ReporteCierre : public BaseTemporal {
protected:
    std::string esperado() const { return (fs::path(rutas.CIERRE_DIR) / "cierre_2026-03-14.pdf").string(); }
};

TEST_F(ReporteCierre, EscribeElDocumentoYDevuelveSuRuta)
{
    // The report folder does not exist yet, so generar_pdf_cierre must create it.
    ASSERT_FALSE(fs::exists(rutas.CIERRE_DIR));
    const std::string ruta =
        generar_pdf_cierre(rutas, reloj, "2026-03-14", 970.5, {{"Efectivo", 950.5}, {"Tarjeta", 20}});
    EXPECT_EQ(ruta, esperado());

    const PdfLeido leido = leer_pdf(ruta);
    ASSERT_EQ(leido.paginas.size(), 1u);
    const PaginaLeida& p = leido.paginas[0];
    EXPECT_NEAR(p.ancho, 595.28, 0.01);
    EXPECT_NEAR(p.alto, 841.89, 0.01);
    EXPECT_EQ(renglon(p, 800), "CIERRE DE CAJA DIARIO");
    // The title is centred on 300, measured from its first word's start to its last word's end.
    EXPECT_NEAR((palabra(p, "CIERRE").x + palabra(p, "DIARIO").fin) / 2, 300, 0.05);
    EXPECT_EQ(renglon(p, 760), "Fecha de reporte: 2026-03-14 Hora: 21:05:09");
    EXPECT_NEAR(palabra(p, "Hora:").x, 400, 0.05);
    EXPECT_EQ(renglon(p, 710), "DETALLE POR MÉTODO DE PAGO:");
    EXPECT_EQ(renglon(p, 680), "• Efectivo: $ 950.50");
    EXPECT_NEAR(palabra(p, "•").x, 70, 0.05);
    EXPECT_NEAR(palabra(p, "950.50").fin, 500, 0.05);
    EXPECT_EQ(renglon(p, 655), "• Tarjeta: $ 20.00");
    EXPECT_NEAR(palabra(p, "20.00").fin, 500, 0.05);
    // The rule carries no text, so it is found by sampling ink at its middle.
    EXPECT_TRUE(hay_tinta(ruta, 0, 300, 620));
    EXPECT_EQ(renglon(p, 590), "TOTAL GENERAL DEL DÍA: $ 970.50");
    const PalabraLeida total = palabra(p, "970.50");
    EXPECT_NEAR(total.fin, 500, 0.05);
    EXPECT_EQ(total.fuente, "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(total.tamano, 16);
    EXPECT_EQ(palabra(p, "Efectivo:").fuente, "Helvetica");
}

TEST_F(ReporteCierre, ElMismoDiaReemplazaAlAnterior)
{
    // Two reports for one day: the second, made with a later clock, must overwrite the first,
    // leaving a single file that holds the second run's time and method.
    generar_pdf_cierre(rutas, reloj, "2026-03-14", 5, {{"Efectivo", 5}});
    reloj.fijar("2026-03-14 23:10:00");
    const std::string ruta = generar_pdf_cierre(rutas, reloj, "2026-03-14", 7, {{"Tarjeta", 7}});
    EXPECT_EQ(std::distance(fs::directory_iterator(rutas.CIERRE_DIR), fs::directory_iterator{}), 1);
    const PaginaLeida p = leer_pdf(ruta).paginas.at(0);
    EXPECT_EQ(renglon(p, 760), "Fecha de reporte: 2026-03-14 Hora: 23:10:00");
    EXPECT_EQ(renglon(p, 680), "• Tarjeta: $ 7.00");
}

TEST_F(ReporteCierre, LosFallosLleganAlLlamador)
{
    // The day's file name is taken by a folder: the write fails.
    fs::create_directories(esperado());
    // A folder sits at the file's path, so the write fails, and the exception must not be
    // swallowed.
    EXPECT_THROW(generar_pdf_cierre(rutas, reloj, "2026-03-14", 0, {}), std::runtime_error);

    // The report folder's name is taken by a file: the folder cannot be made.
    fs::remove_all(rutas.CIERRE_DIR);
    // A plain file takes the folder's name, so CIERRE_DIR cannot be created and generation throws.
    std::ofstream(rutas.CIERRE_DIR) << "x";
    EXPECT_THROW(generar_pdf_cierre(rutas, reloj, "2026-03-14", 0, {}), std::runtime_error);
}

}  // namespace
