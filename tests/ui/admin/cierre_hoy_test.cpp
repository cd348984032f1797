#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "soporte/cierre.h"
#include "soporte/lector_pdf.h"
#include "ui/admin/cierre_hoy.h"

namespace fs = std::filesystem;

namespace {

class CierreHoy : public BaseCierre {
protected:
    CierreHoy() { reloj.fijar("2026-03-14 21:00:00"); }

    std::string reporte() const { return (fs::path(rutas.CIERRE_DIR) / "cierre_2026-03-14.pdf").string(); }

    // The administration window's own query routine.
    Consulta consultar = [this](const std::string& q, const Parametros& p) {
        ++consultas;
        return ejecutar_consulta(rutas.DB_PATH, q, p, "Error de base de datos: ");
    };
    int consultas = 0;

    void cerrar_caja() { ejecutar_cierre_hoy(entorno, nullptr, consultar); }
};

TEST_F(CierreHoy, CierraAbreElReporteYLoDice)
{
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 5.5, "2026-03-14 10:00:00");
    pagar("Tarjeta", 4.5, "2026-03-14 11:00:00");
    pagar("Tarjeta", 50.0, "2026-03-13 23:59:59");
    cerrar_caja();

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("Cierre actualizado y guardado en:\n" + reporte() + "\nTotal: $20.0"));
    EXPECT_EQ(abridor.abiertos, std::vector<std::string>{reporte()});
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-14"), 20.0, std::string("21:00:00")}}));
    const PaginaLeida p = leer_pdf(reporte()).paginas.at(0);
    EXPECT_EQ(renglon(p, 680), "• Efectivo: $ 15.50");
    EXPECT_EQ(renglon(p, 655), "• Tarjeta: $ 4.50");
    EXPECT_EQ(renglon(p, 590), "TOTAL GENERAL DEL DÍA: $ 20.00");
}

TEST_F(CierreHoy, DosVecesDejanUnReporteYUnRegistroConLoUltimo)
{
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    cerrar_caja();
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
    pagar("Efectivo", 0.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 7.0, "2026-03-13 09:00:00");
    cerrar_caja();
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre");
    EXPECT_EQ(dialogos.ultima().texto, "No hay ventas registradas el día de hoy.");
    EXPECT_FALSE(fs::exists(rutas.CIERRE_DIR));
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(consultas, 0);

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
    abridor.responde = false;
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(cierres().size(), 1u);
}

TEST_F(CierreHoy, ReporteQueNoSePuedeEscribirNoAbreNiRegistra)
{
    pagar("Efectivo", 4.0, "2026-03-14 09:00:00");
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
    consultar = [](const std::string&, const Parametros&) { return Resultado{false, {}, "database is locked"}; };
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");

    consultar = [](const std::string&, const Parametros&) -> Resultado {
        throw ErrorBD("unable to open database file", 14);
    };
    cerrar_caja();
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo abrir la base de datos:\nunable to open database file");
    EXPECT_EQ(abridor.abiertos.size(), 2u);
    EXPECT_TRUE(cierres().empty());
}

}  // namespace
