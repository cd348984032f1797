/*
 * Checks the offer, made at start-up, to close a day that was left open. Each test records
 * payments through the BaseCierre fixture and then calls ofrecer_cierre_pendiente through
 * arrancar, with the clock set and the dialog answers queued. It then checks the boxes shown, the
 * closing rows and the PDF report. Days are offered one per start, oldest first, and today's
 * payments are never offered. A declined, zero-total, unwritable or overflowing day stays pending
 * and is asked again on the next start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/inicio.h"
#include "soporte/cierre.h"
#include "soporte/lector_pdf.h"

namespace fs = std::filesystem;

namespace {

// The question expected whenever 2026-03-14 is the day offered; several tests reuse it.
const QString PREGUNTA_14 = "El día 2026-03-14 no fue cerrado.\n¿Desea generar el reporte ahora?";

class CierrePendiente : public BaseCierre {
protected:
    // The path where the closing report of a day in YYYY-MM-DD form is expected, under
    // rutas.CIERRE_DIR.
    std::string reporte(const std::string& dia) const
    {
        return (fs::path(rutas.CIERRE_DIR) / ("cierre_" + dia + ".pdf")).string();
    }

    // One start of the program on the given morning, with the answers given.
    void arrancar(const std::string& momento, std::deque<bool> respuestas = {})
    {
        reloj.fijar(momento);
        // Clearing first lets each start's assertions see only the boxes that start showed;
        // question boxes consume the queued answers in order.
        dialogos.cajas.clear();
        dialogos.respuestas = std::move(respuestas);
        ofrecer_cierre_pendiente(entorno, nullptr);
    }
};

TEST_F(CierrePendiente, SiCierraElDiaSinAbrirElReporte)
{
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    pagar("Tarjeta", 4.5, "2026-03-14 12:00:00");
    pagar("Efectivo", 5.5, "2026-03-14 23:59:59");
    pagar("Efectivo", 99.0, "2026-03-15 00:00:00");

    // Cash is 10.0 + 5.5 = 15.50 and card is 4.5, so the total is 20.00; the 99.0 stamped 00:00:00
    // on the 15th belongs to the start's own day and is left out.
    arrancar("2026-03-15 08:30:00", {true});

    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.cajas[0].tipo, Caja::Pregunta);
    EXPECT_EQ(dialogos.cajas[0].titulo, "Cierre Pendiente");
    EXPECT_EQ(dialogos.cajas[0].texto, PREGUNTA_14);
    EXPECT_EQ(dialogos.cajas[1].tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.cajas[1].titulo, "Éxito");
    EXPECT_EQ(dialogos.cajas[1].texto, "Cierre de 2026-03-14 generado correctamente.");
    // The closing row stores the day, the total and the clock's time at the start, 08:30:00.
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-14"), 20.0, std::string("08:30:00")}}));
    // Answering yes writes the report but does not open it.
    EXPECT_TRUE(abridor.abiertos.empty());
    const PaginaLeida p = leer_pdf(reporte("2026-03-14")).paginas.at(0);
    // The report's lines are looked up at fixed heights on the first page.
    EXPECT_EQ(renglon(p, 680), "• Efectivo: $ 15.50");
    EXPECT_EQ(renglon(p, 655), "• Tarjeta: $ 4.50");
    EXPECT_EQ(renglon(p, 590), "TOTAL GENERAL DEL DÍA: $ 20.00");

    // A second start on the same morning finds the 14th closed and shows nothing.
    arrancar("2026-03-15 09:00:00");
    EXPECT_TRUE(dialogos.cajas.empty());
}

TEST_F(CierrePendiente, LosPagosDeHoyNoSeOfrecenHastaOtroDia)
{
    pagar("Efectivo", 5.0, "2026-03-14 10:00:00");
    // On the payments' own day nothing is offered; two days later the 14th is asked and declined.
    arrancar("2026-03-14 18:00:00");
    EXPECT_TRUE(dialogos.cajas.empty());
    arrancar("2026-03-16 08:00:00", {false});
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.cajas[0].texto, PREGUNTA_14);
}

TEST_F(CierrePendiente, UnDiaPorArranqueElMasAntiguoPrimero)
{
    pagar("Efectivo", 3.0, "2026-03-14 10:00:00");
    // The 12th is paid after the 14th but is offered first; a yes closes only that day on this
    // start.
    pagar("Efectivo", 2.0, "2026-03-12 10:00:00");
    arrancar("2026-03-16 08:00:00", {true});
    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.cajas[0].texto, "El día 2026-03-12 no fue cerrado.\n¿Desea generar el reporte ahora?");
    EXPECT_EQ(cierres().size(), 1u);

    // The next start moves on to the 14th, leaving two closing rows.
    arrancar("2026-03-16 08:05:00", {true});
    EXPECT_EQ(dialogos.cajas[0].texto, PREGUNTA_14);
    EXPECT_EQ(cierres().size(), 2u);
}

TEST_F(CierrePendiente, NoDejaTodoIgualYSeVuelveAPreguntar)
{
    pagar("Efectivo", 5.0, "2026-03-14 10:00:00");
    for (int arranque = 0; arranque < 2; ++arranque) {
        // A no writes no row and creates no report folder, and the same question comes back on the
        // second start.
        arrancar("2026-03-15 08:00:00", {false});
        ASSERT_EQ(dialogos.cajas.size(), 1u);
        EXPECT_EQ(dialogos.cajas[0].texto, PREGUNTA_14);
        EXPECT_TRUE(cierres().empty());
        EXPECT_FALSE(fs::exists(rutas.CIERRE_DIR));
    }
}

// Fully discounted orders: the day is offered, nothing is recorded, and it
// keeps standing in front of any later forgotten day.
TEST_F(CierrePendiente, DiaQueSumaCeroSeOfreceSiempre)
{
    // The 14th sums 0.0, so it is warned about and never recorded; it stays the oldest open day,
    // so the 15th is never reached.
    pagar("Efectivo", 0.0, "2026-03-14 10:00:00");
    pagar("Tarjeta", 0.0, "2026-03-14 11:00:00");
    pagar("Efectivo", 8.0, "2026-03-15 10:00:00");
    for (int arranque = 0; arranque < 2; ++arranque) {
        arrancar("2026-03-16 08:00:00", {true});
        ASSERT_EQ(dialogos.cajas.size(), 2u);
        EXPECT_EQ(dialogos.cajas[0].texto, PREGUNTA_14);
        EXPECT_EQ(dialogos.cajas[1].tipo, Caja::Advertencia);
        EXPECT_EQ(dialogos.cajas[1].titulo, "Atención");
        EXPECT_EQ(dialogos.cajas[1].texto, "No se encontraron ventas para ese día.");
        EXPECT_TRUE(cierres().empty());
        EXPECT_FALSE(fs::exists(reporte("2026-03-14")));
    }
}

// A viewer holding the day's report stands for any report that cannot be
// written: here a folder takes the file's name.
TEST_F(CierrePendiente, ReporteQueNoSePuedeEscribirDejaElDiaAbierto)
{
    pagar("Efectivo", 5.0, "2026-03-14 10:00:00");
    // A directory at the report's path makes writing the file fail.
    fs::create_directories(reporte("2026-03-14"));
    const std::string salida = salida_de([&] { arrancar("2026-03-15 08:00:00", {true}); });

    // The diagnostic is a single line: the prefix followed by a non-empty message.
    EXPECT_EQ(salida.rfind("Error al procesar cierre: ", 0), 0u) << salida;
    EXPECT_GT(salida.size(), std::string("Error al procesar cierre: \n").size());
    EXPECT_EQ(std::count(salida.begin(), salida.end(), '\n'), 1);
    ASSERT_EQ(dialogos.cajas.size(), 2u);
    // A failed closing shows the same warning as a day with no sales.
    EXPECT_EQ(dialogos.cajas[1].texto, "No se encontraron ventas para ese día.");
    EXPECT_TRUE(cierres().empty());

    // The day stays pending and is offered again on the next start.
    arrancar("2026-03-16 08:00:00", {false});
    EXPECT_EQ(dialogos.cajas.at(0).texto, PREGUNTA_14);
}

// Like any failure of the start-up closing: the diagnostic line, the
// warning, and the day left open with no report.
TEST_F(CierrePendiente, TotalQueDesbordaDejaElDiaAbierto)
{
    for (std::size_t caso = 0; caso < DIAS_DESBORDADOS.size(); ++caso) {
        SCOPED_TRACE(caso);
        // Each case pays only the 14th, with amounts whose total the closing refuses to record.
        pagar_solo(DIAS_DESBORDADOS[caso], "2026-03-14");
        const std::string salida = salida_de([&] { arrancar("2026-03-15 08:00:00", {true}); });
        EXPECT_EQ(salida, "Error al procesar cierre: El total del día es demasiado grande para registrarlo.\n");
        ASSERT_EQ(dialogos.cajas.size(), 2u);
        EXPECT_EQ(dialogos.cajas[1].tipo, Caja::Advertencia);
        EXPECT_EQ(dialogos.cajas[1].texto, "No se encontraron ventas para ese día.");
        EXPECT_TRUE(cierres().empty());
        EXPECT_FALSE(fs::exists(reporte("2026-03-14")));
    }
}

TEST_F(CierrePendiente, BaseInutilizableLlegaAlArranque)
{
    // A regular file named as the base folder leaves the paths unusable; the exception reaches the
    // caller before any box is shown.
    const std::string archivo = rutas.BASE_DIR + "/archivo";
    std::ofstream(archivo) << "x";
    entorno.rutas = Rutas::desde_base(archivo);
    EXPECT_THROW(ofrecer_cierre_pendiente(entorno, nullptr), std::exception);
    EXPECT_TRUE(dialogos.cajas.empty());
}

// The start-up closing totals the breakdown in its own order (methods by
// name), not the payments in the order they were made.
TEST_F(CierrePendiente, ElTotalEsElDesgloseSumadoEnOrden)
{
    pagar("Transferencia", 0.3, "2026-03-14 09:00:00");
    pagar("Tarjeta", 0.2, "2026-03-14 10:00:00");
    pagar("Efectivo", 0.1, "2026-03-14 11:00:00");
    reloj.fijar("2026-03-15 08:00:00");
    // Methods in name order give (0.1 + 0.2) + 0.3 = 0.6000000000000001, while payment order, 0.3
    // + 0.2 + 0.1, gives exactly 0.6, so the exact comparison tells the two orders apart.
    ASSERT_TRUE(procesar_cierre(rutas, reloj, "2026-03-14"));
    EXPECT_EQ(real(cierres().at(0).at(1)), 0.1 + 0.2 + 0.3);
}

}  // namespace
