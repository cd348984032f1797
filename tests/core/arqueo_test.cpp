// The cash count's arithmetic in whole cents, the typed amounts and the
// printed count's layout.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/caja/arqueo.h"
#include "core/caja/reporte_arqueo.h"
#include "core/comun/centavos.h"
#include "core/documentos/renglones.h"

namespace {

TEST(Centavos, TextoConDosDecimales)
{
    // The cases include -5, whose sign must survive a zero whole part, and the minimum long long,
    // whose magnitude has no positive long long.
    const std::pair<long long, std::string> casos[] = {
        {15050, "150.50"},
        {0, "0.00"},
        {5, "0.05"},
        {-250, "-2.50"},
        {-5, "-0.05"},
        {100000000, "1000000.00"},
        {std::numeric_limits<long long>::min(), "-92233720368547758.08"},
    };
    for (const auto& [centavos, texto] : casos) EXPECT_EQ(texto_centavos(centavos), texto) << centavos;
    EXPECT_EQ(pesos(15050), "$150.50");
    // The dollar sign comes before the minus sign.
    EXPECT_EQ(pesos(-250), "$-2.50");
}

TEST(Centavos, DeUnMontoGuardado)
{
    EXPECT_EQ(centavos_de(120.5), 12050);
    // 0.1 + 0.2 is slightly off 0.3 as a double but still rounds to 30 cents.
    EXPECT_EQ(centavos_de(0.1 + 0.2), 30);
    // Halves away from zero.
    EXPECT_EQ(centavos_de(0.125), 13);
    EXPECT_EQ(centavos_de(-0.125), -13);
    EXPECT_EQ(centavos_de(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(centavos_de(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    // 1e17 would be 1e19 cents, more than a long long holds, so like infinity and NaN it gives no
    // value.
    EXPECT_EQ(centavos_de(1e17), std::nullopt);
}

TEST(Centavos, MontoTecleado)
{
    // Typed amounts accept surrounding blanks, a comma as the decimal point, a leading plus and
    // exponents, as long as the result is whole cents: 1.000e-1 is 0.1, that is 10 cents.
    const std::pair<const char*, long long> buenos[] = {
        {"150.50", 15050},
        {" 148 ", 14800},
        {"148,5", 14850},
        {".5", 50},
        {"5.", 500},
        {"+3", 300},
        {"0", 0},
        {"-0", 0},
        {"-0.00", 0},
        {"1e2", 10000},
        {"1.50e1", 1500},
        {"1.000e-1", 10},
        {"0.1000", 10},
        {"00012.30", 1230},
        {"999999999999.99", 99'999'999'999'999},
        {"0e99999999999", 0},
    };
    // The largest accepted amount has twelve integer digits; a zero mantissa with a huge exponent
    // is still 0.
    for (const auto& [texto, centavos] : buenos) EXPECT_EQ(leer_monto(texto).centavos, centavos) << texto;

    // Each rejected text gives no cents and the named reason. The sign is judged before size, so
    // -1e999 is Negativo, and 1e-3 fails on decimals rather than reading as zero; with both a
    // comma and a point the text is not numeric.
    const std::pair<const char*, FalloMonto> malos[] = {
        {"", FalloMonto::Vacio},
        {"   ", FalloMonto::Vacio},
        {"abc", FalloMonto::NoNumerico},
        {"inf", FalloMonto::NoNumerico},
        {"nan", FalloMonto::NoNumerico},
        {"1,234.50", FalloMonto::NoNumerico},
        {"$5", FalloMonto::NoNumerico},
        {"5 5", FalloMonto::NoNumerico},
        {"-5", FalloMonto::Negativo},
        {"-0.01", FalloMonto::Negativo},
        {"-1e999", FalloMonto::Negativo},
        {"1.005", FalloMonto::MasDeDosDecimales},
        {"1e-3", FalloMonto::MasDeDosDecimales},
        {"1e999", FalloMonto::DemasiadoGrande},
        {"1000000000000", FalloMonto::DemasiadoGrande},
        {"1e99999999999999999999", FalloMonto::DemasiadoGrande},
    };
    for (const auto& [texto, fallo] : malos) {
        const MontoLeido m = leer_monto(texto);
        EXPECT_FALSE(m.centavos) << texto;
        EXPECT_EQ(m.fallo, fallo) << texto;
    }
    EXPECT_STREQ(mensaje_fallo(FalloMonto::Negativo), "El monto no puede ser negativo.");
}

TEST(Arqueo, EsperadoYDiferencia)
{
    // Expected cash is the opening float plus cash sales, less withdrawals and plus deposits: 5000
    // + 12050 - 2000 + 1000 = 16050.
    const CuentaCaja cuenta{5000,
                            12050,
                            {{"10:00:00", TipoMovimiento::Salida, 2000, "Proveedor de hielo"},
                             {"11:00:00", TipoMovimiento::Entrada, 1000, "Cambio"}}};
    EXPECT_EQ(esperado_en_caja(cuenta), 16050);

    // 0.10 + 0.20 counted against 0.30 has no difference.
    const CuentaCaja centimos{*centavos_de(0.1), *centavos_de(0.2), {}};
    // Each amount is rounded to cents before summing, so 10 + 20 cents equals the 30 read from the
    // typed text.
    EXPECT_EQ(restar_centavos(*leer_monto("0.30").centavos, esperado_en_caja(centimos)), 0);
    EXPECT_STREQ(etiqueta_diferencia(0), "Sin diferencia");
    EXPECT_STREQ(etiqueta_diferencia(1), "Sobrante");
    EXPECT_STREQ(etiqueta_diferencia(-250), "Faltante");

    const long long maximo = std::numeric_limits<long long>::max();
    // Sums and differences that leave the long long range throw overflow_error instead of
    // wrapping.
    EXPECT_THROW(esperado_en_caja({maximo, 1, {}}), std::overflow_error);
    EXPECT_THROW(restar_centavos(-2, maximo), std::overflow_error);
}

Arqueo ejemplo(int movimientos)
{
    Arqueo a{7, "2026-03-14", "21:05:09", {5000, 12050, {}}, 0, 14800, 0, ""};
    for (int i = 0; i < movimientos; ++i)
        a.cuenta.movimientos.push_back({"10:00:00", TipoMovimiento::Salida, 100, "m" + std::to_string(i)});
    a.esperado = esperado_en_caja(a.cuenta);
    // Negative when short: with one withdrawal, 14800 - 16950 = -2150, printed as Faltante
    // $-21.50.
    a.diferencia = a.contado - a.esperado;
    return a;
}

TEST(DisenoArqueo, Renglones)
{
    using Textos = std::vector<TextoColocado>;
    const auto N = Letra::HelveticaNegrita;
    const auto H = Letra::Helvetica;
    const auto D = Alineacion::Derecha;
    Arqueo a = ejemplo(1);
    a.nota = "Billetes contados dos veces";
    // Each text carries x, y, letter, size and alignment; y falls from 800 at the title, and
    // right-aligned amounts are anchored at x 500.
    const Diseno d = disenar_reporte_arqueo(a);
    ASSERT_EQ(d.paginas.size(), 1u);
    EXPECT_EQ(d.paginas[0].textos, (Textos{
                                       {"ARQUEO DE CAJA N° 7", 300, 800, N, 18, Alineacion::Centro},
                                       {"Fecha: 2026-03-14", 50, 760, H, 12},
                                       {"Hora: 21:05:09", 400, 760, H, 12},
                                       {"Fondo inicial:", 50, 720, H, 12},
                                       {"$50.00", 500, 720, H, 12, D},
                                       {"Ventas en efectivo:", 50, 695, H, 12},
                                       {"$120.50", 500, 695, H, 12, D},
                                       {"MOVIMIENTOS DE CAJA:", 50, 655, N, 14},
                                       {"• 10:00:00 Salida", 70, 630, H, 12},
                                       {"$1.00", 500, 630, H, 12, D},
                                       {"m0", 85, 614, H, 11},
                                       {"Esperado en caja:", 50, 550, N, 14},
                                       {"$169.50", 500, 550, N, 14, D},
                                       {"Contado:", 50, 525, N, 14},
                                       {"$148.00", 500, 525, N, 14, D},
                                       {"Faltante:", 50, 500, N, 14},
                                       {"$-21.50", 500, 500, N, 14, D},
                                       {"Nota: Billetes contados dos veces", 50, 465, H, 12},
                                   }));
    // A single rule at y 580 from x 50 to 550, between the movements and the totals.
    EXPECT_EQ(d.paginas[0].lineas, (std::vector<LineaColocada>{{50, 580, 550, 580}}));
    EXPECT_EQ(nombre_archivo_arqueo("2026-03-14", 12), "arqueo_2026-03-14_12.pdf");
}

// Every word of a long reason or note is printed inside the page, and line
// breaks and other control characters print as spaces.
TEST(DisenoArqueo, TextoLibreLargoSeParteDentroDelMargen)
{
    // Sixty words separated by a newline every seventh, a tab every fifth and a space otherwise,
    // so control characters sit between words.
    std::string largo;
    for (int i = 0; i < 60; ++i) largo += "palabra" + std::to_string(i) + (i % 7 == 6 ? "\n" : i % 5 == 4 ? "\t" : " ");
    // A run of 400 letters with no blank to break at, followed by control bytes and a final word.
    const std::string sin_espacios(400, 'W');
    Arqueo a = ejemplo(0);
    a.cuenta.movimientos = {{"10:00:00", TipoMovimiento::Entrada, 100, largo},
                            {"10:05:00", TipoMovimiento::Entrada, 100,
                             sin_espacios
                                 + "\x7f\r\xc2\x85"
                                   "fin"}};
    a.nota = largo;
    std::string impreso;
    for (const PaginaDiseno& p : disenar_reporte_arqueo(a).paginas)
        for (const TextoColocado& t : p.textos) {
            // Only left-aligned texts are checked against the 550 margin, since their x is where
            // they start.
            if (t.alineacion == Alineacion::Izquierda) {
                EXPECT_LE(t.x + ancho_texto(t.texto, t.letra, t.tamano), 550) << t.texto;
            }
            // No byte below 0x20 may reach the page.
            for (char c : t.texto) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << t.texto;
            EXPECT_EQ(t.texto.find("\xc2\x85"), std::string::npos);
            impreso += t.texto + "|";
        }
    for (int i = 0; i < 60; ++i) {
        const std::string palabra = "palabra" + std::to_string(i);
        // Each word must be followed by a space or end a text, so none is glued to its neighbour
        // or lost.
        EXPECT_TRUE(impreso.find(palabra + " ") != std::string::npos
                    || impreso.find(palabra + "|") != std::string::npos)
            << palabra;
    }
    std::string ws;
    // Counting the W letters shows the unbreakable run is split across texts without dropping any.
    for (char c : impreso)
        if (c == 'W') ws += c;
    EXPECT_EQ(ws.size(), 400u);
    EXPECT_NE(impreso.find("fin"), std::string::npos);
}

// Movements run on over as many pages as they need; the totals never split
// and never fall below the bottom margin.
TEST(DisenoArqueo, MuchosMovimientosPasanDePagina)
{
    // 11 movements fit one page and 12 need a second; each case counts the bullet lines and checks
    // that all three totals land on the last page.
    for (int cuantos : {0, 11, 12, 14, 15, 60}) {
        const Diseno d = disenar_reporte_arqueo(ejemplo(cuantos));
        int movimientos = 0;
        for (const PaginaDiseno& p : d.paginas)
            for (const TextoColocado& t : p.textos) {
                // Nothing may be placed below y 50, the bottom margin.
                EXPECT_GE(t.y, 50) << cuantos << " " << t.texto;
                movimientos += t.texto.rfind("• ", 0) == 0;
            }
        EXPECT_EQ(movimientos, cuantos);
        std::vector<std::string> totales;
        // The totals are the bold size-14 left texts other than the movements heading: expected,
        // counted and the difference label.
        for (const TextoColocado& t : d.paginas.back().textos)
            if (t.letra == Letra::HelveticaNegrita && t.tamano == 14 && t.alineacion == Alineacion::Izquierda
                && t.texto != "MOVIMIENTOS DE CAJA:")
                totales.push_back(t.texto);
        EXPECT_EQ(totales.size(), 3u) << cuantos;
        EXPECT_EQ(d.paginas.back().lineas.size(), 1u) << cuantos;
    }
    EXPECT_EQ(disenar_reporte_arqueo(ejemplo(11)).paginas.size(), 1u);
    EXPECT_EQ(disenar_reporte_arqueo(ejemplo(12)).paginas.size(), 2u);
    // With no movements, the ninth text is the empty-list line in place of any bullet.
    EXPECT_EQ(disenar_reporte_arqueo(ejemplo(0)).paginas[0].textos.at(8).texto, "Sin movimientos.");
}

}  // namespace
