/*
 * Tests closing today's till: `ejecutar_cierre_hoy` sums the payments dated on the fixed clock's
 * day, writes `cierre_<date>.pdf` in `CIERRE_DIR`, asks the opener to show it, records the closing
 * and its Z number through `consultar`, and reports the outcome in one dialog box. The fixture
 * comes from `BaseCierre`, which supplies the payments, clock, dialogs, opener and reading
 * helpers. `consultar` is a replaceable member, so tests swap it to inject record failures or
 * interleave another closing. The `consultas` counter shows whether the record step was reached,
 * which fixes the order: read payments, check the total, write the report, open it, then record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "soporte/cierre.h"
#include "soporte/lector_pdf.h"
#include "store/caja/cierre_datos.h"
#include "store/venta/venta_datos.h"
#include "ui/caja/cierre_hoy.h"

namespace fs = std::filesystem;

namespace {

// The clock is fixed before any test runs, so the report name and the recorded time are known in
// advance.
class CierreHoy : public BaseCierre {
protected:
    CierreHoy() { reloj.fijar("2026-03-14 21:00:00"); }

    // The name follows the clock's date: 2026-03-14 gives cierre_2026-03-14.pdf. A test that moves
    // the clock to another day would need another path.
    std::string reporte() const { return (fs::path(rutas.CIERRE_DIR) / "cierre_2026-03-14.pdf").string(); }

    // The administration window's own query routine.
    ConsultaJuntas consultar = [this](const std::vector<Paso>& pasos, const Condicion& c) {
        // Counting every call lets a test prove that a refused or failed closing never reached the
        // record step.
        ++consultas;
        return ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error de base de datos: ", ESPERA_CONSULTA_MS, c);
    };
    int consultas = 0;

    // `consultar` is read at call time, so a replacement assigned in a test takes effect on the
    // next close.
    void cerrar_caja() { ejecutar_cierre_hoy(entorno, nullptr, consultar); }
};

TEST_F(CierreHoy, CierraAbreElReporteYLoDice)
{
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 5.5, "2026-03-14 10:00:00");
    pagar("Tarjeta", 4.5, "2026-03-14 11:00:00");
    // This payment falls on the previous day and is left out: 10.0 + 5.5 + 4.5 = 20.0.
    pagar("Tarjeta", 50.0, "2026-03-13 23:59:59");
    cerrar_caja();

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("Cierre actualizado y guardado en:\n" + reporte() + "\nTotal: $20.0"));
    EXPECT_EQ(abridor.abiertos, std::vector<std::string>{reporte()});
    // A recorded row holds the day, the total and the clock's time of the closing.
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-14"), 20.0, std::string("21:00:00")}}));
    const PaginaLeida p = leer_pdf(reporte()).paginas.at(0);
    // `renglon` reads the text of the line at that height on the page.
    EXPECT_EQ(renglon(p, 680), "• Efectivo: $ 15.50");
    EXPECT_EQ(renglon(p, 655), "• Tarjeta: $ 4.50");
    EXPECT_EQ(renglon(p, 590), "TOTAL GENERAL DEL DÍA: $ 20.00");
}

TEST_F(CierreHoy, DosVecesDejanUnReporteYUnRegistroConLoUltimo)
{
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    cerrar_caja();
    // A payment made after the first close counts in the second one: 10.0 + 2.5 = 12.5. That
    // closing replaces both the file and the record and takes the new clock time.
    pagar("Tarjeta", 2.5, "2026-03-14 21:30:00");
    reloj.fijar("2026-03-14 22:15:40");
    cerrar_caja();

    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("Cierre actualizado y guardado en:\n" + reporte() + "\nTotal: $12.5"));
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-14"), 12.5, std::string("22:15:40")}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(rutas.CIERRE_DIR), fs::directory_iterator{}), 1);
    EXPECT_EQ(renglon(leer_pdf(reporte()).paginas.at(0), 760), "Fecha de reporte: 2026-03-14 Hora: 22:15:40");
}

// Only a total of exactly 0 is refused; a negative day is closed.
TEST_F(CierreHoy, SoloUnTotalDeCeroNoSeCierra)
{
    // Today's total is 0, and the 7.0 of the day before does not count. The close is refused
    // before any directory is made or query run.
    pagar("Efectivo", 0.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 7.0, "2026-03-13 09:00:00");
    cerrar_caja();
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre");
    EXPECT_EQ(dialogos.ultima().texto, "No hay ventas registradas el día de hoy.");
    EXPECT_FALSE(fs::exists(rutas.CIERRE_DIR));
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(consultas, 0);

    // Today's total becomes -3.0, which is not zero, so the day closes.
    pagar("Tarjeta", -3.0, "2026-03-14 10:00:00");
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-14"), -3.0, std::string("21:00:00")}}));
}

TEST_F(CierreHoy, TotalQueDesbordaNoSeReportaNiSeRegistra)
{
    for (std::size_t caso = 0; caso < DIAS_DESBORDADOS.size(); ++caso) {
        SCOPED_TRACE(caso);
        pagar_solo(DIAS_DESBORDADOS[caso], "2026-03-14");
        // Boxes from earlier cases are cleared so that each case must show exactly one error.
        dialogos.cajas.clear();
        cerrar_caja();
        ASSERT_EQ(dialogos.cajas.size(), 1u);
        EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
        EXPECT_EQ(dialogos.ultima().titulo, "Error");
        EXPECT_EQ(dialogos.ultima().texto,
                  "No se pudo cerrar la caja:\nEl total del día es demasiado grande para registrarlo.");
        EXPECT_FALSE(fs::exists(rutas.CIERRE_DIR));
        EXPECT_TRUE(abridor.abiertos.empty());
        EXPECT_EQ(consultas, 0);
        EXPECT_TRUE(cierres().empty());
    }
}

TEST_F(CierreHoy, SinVisorElCierreSigue)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
    // The viewer refuses to open the report, and the closing still succeeds and is recorded.
    abridor.responde = false;
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(cierres().size(), 1u);
}

TEST_F(CierreHoy, ReporteQueNoSePuedeEscribirNoAbreNiRegistra)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
    // A directory at the report's path makes writing the file fail.
    fs::create_directories(reporte());
    cerrar_caja();
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo escribir el reporte de cierre:\n"));
    EXPECT_GT(dialogos.ultima().texto.size(), QString("No se pudo escribir el reporte de cierre:\n").size());
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(consultas, 0);
    EXPECT_TRUE(cierres().empty());
}

TEST_F(CierreHoy, PagosQueNoSePuedenLeerLoDiceSinHacerNada)
{
    const std::string archivo = rutas.BASE_DIR + "/archivo";
    std::ofstream(archivo) << "x";
    // The base path is a regular file, so the payments cannot be read and nothing else happens.
    entorno.rutas = Rutas::desde_base(archivo);
    cerrar_caja();
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudieron leer los pagos del día:\n"));
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(consultas, 0);
}

// After the report: a record that fails still ends in the success box; a
// file that cannot be opened at all is told as such.
TEST_F(CierreHoy, FallosDelRegistro)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
    // A record that returns failure still ends in the success box.
    consultar = [](const std::vector<Paso>&, const Condicion&) { return Resultado{false, {}, "database is locked"}; };
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");

    consultar = [](const std::vector<Paso>&, const Condicion&) -> Resultado {
        throw ErrorBD("unable to open database file", 14);
    };
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo abrir la base de datos:\nunable to open database file");
    // Both closes opened the report, so it is written and opened before the record is tried.
    EXPECT_EQ(abridor.abiertos.size(), 2u);
    EXPECT_TRUE(cierres().empty());
}

// The record and the Z land together: a Z that cannot be written leaves
// the day open, to be closed again with the same number, never closed
// without its Z.
TEST_F(CierreHoy, ZQueFallaDejaElDiaAbierto)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
    // A trigger refuses every insert into `cierres_z`. Both tables stay empty, so the closing and
    // its Z are committed together or not at all.
    hacer_fallar("sin_z", "BEFORE INSERT ON cierres_z", "sin Z");
    const std::string salida = salida_de([&] { cerrar_caja(); });
    EXPECT_NE(salida.find("Error de base de datos: "), std::string::npos) << salida;
    EXPECT_TRUE(cierres().empty());
    EXPECT_TRUE(sql("SELECT numero FROM cierres_z").empty());

    sql("DROP TRIGGER sin_z");
    cerrar_caja();
    EXPECT_EQ(cierres().size(), 1u);
    EXPECT_EQ(sql("SELECT numero FROM cierres_z"), (Filas{{1LL}}));
}

// The report shows the Z the day got, also when another terminal's closing
// of a forgotten day took the number foreseen in between.
TEST_F(CierreHoy, ElReporteLlevaElNumeroZRegistrado)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 6.0, "2026-03-12 09:00:00");
    const ConsultaJuntas propia = consultar;
    // Before its own query runs, another closing of the 12th takes Z 1. Today's closing must then
    // get 2, and the report must show that number.
    consultar = [&](const std::vector<Paso>& pasos, const Condicion& c) {
        registrar_cierre_db(rutas, reloj, "2026-03-12", 6.0);
        return propia(pasos, c);
    };
    cerrar_caja();
    EXPECT_EQ(sql("SELECT fecha, numero FROM cierres_z ORDER BY numero"),
              (Filas{{std::string("2026-03-12"), 1LL}, {std::string("2026-03-14"), 2LL}}));
    bool con_z_2 = false;
    const PaginaLeida p = leer_pdf(reporte()).paginas.at(0);
    // The line holding the word "Cierre" is compared in full.
    for (const PalabraLeida& w : p.palabras)
        if (w.texto == "Cierre") con_z_2 = renglon(p, w.base) == "Cierre Z N° 2 — sin tickets numerados";
    EXPECT_TRUE(con_z_2);
}

// A day of fully discounted tickets has no total to close, but its
// numbered tickets still get a Z.
TEST_F(CierreHoy, TicketsConDescuentoTotalTienenSuZ)
{
    // A discount of 100 leaves the numbered ticket 1 with a total of 0. No closing is recorded,
    // but a Z covering tickets 1 to 1 is still stored.
    Venta v = armar_venta({{"Café", 2.5, false}}, 100, "Efectivo", reloj.ahora(), std::nullopt);
    ASSERT_TRUE(registrar_venta(rutas.DB_PATH, v).ok);
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().texto, "No hay ventas registradas el día de hoy.");
    EXPECT_TRUE(cierres().empty());
    EXPECT_EQ(sql("SELECT numero, primer_ticket, ultimo_ticket FROM cierres_z"), (Filas{{1LL, 1LL, 1LL}}));
}

}  // namespace
