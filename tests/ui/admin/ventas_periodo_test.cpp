// "Ventas por período" driven offscreen from the administration window's
// menu: its figures, its ticket list, the reprint and the exports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTcpServer>

#include "soporte/admin.h"
#include "soporte/decodificador_escpos.h"
#include "soporte/impresora_red.h"
#include "soporte/lector_pdf.h"
#include "store/mesas/dividir_datos.h"
#include "store/venta/venta_datos.h"
#include "ui/caja/grafico_barras.h"
#include "ui/caja/ventas_periodo.h"

namespace {

class PeriodoEnPantalla : public VentanaAdmin {
protected:
    explicit PeriodoEnPantalla(Motor motor = Motor::Sqlite) : VentanaAdmin(motor) {}

    void vender(const std::string& momento, const std::vector<LineaPedido>& lineas, int descuento,
                const std::string& cuenta)
    {
        // Fixing the clock first makes the sale carry this moment as its date and time, which the
        // period filter and the hourly chart later read.
        reloj.fijar(momento);
        // The discount is a percentage: the second sale below takes 10 on $5.00 and is stored as
        // $4.50 with $0.50 off, as the exported row in the first test shows.
        Venta v = armar_venta(lineas, descuento, "Efectivo", reloj.ahora(), std::nullopt);
        v.cuenta = cuenta;
        v.cliente = "Juan";
        // An ASSERT inside a helper ends only this helper; the calling test keeps running after a
        // failed sale.
        ASSERT_TRUE(registrar_venta(rutas.DB_PATH, v).ok);
    }

    VentanaVentas* abrir_ventas()
    {
        abrir();
        // The window is reached by triggering the menu action whose text matches exactly; if no
        // action matches, nothing opens and the lookup below finds nothing.
        for (QAction* a : ventana->menu_opciones->actions())
            if (a->text() == "📊 Ventas por período") a->trigger();
        auto* v = ventana->findChild<VentanaVentas*>();
        // EXPECT rather than ASSERT, so callers get nullptr back and must check it themselves.
        EXPECT_NE(v, nullptr);
        return v;
    }

    QStringList columna(VentanaVentas* v, int tabla, int col)
    {
        QStringList textos;
        QTableWidget* t = v->findChildren<QTableWidget*>()[tabla];
        // Each cell in the column is assumed to hold an item.
        for (int f = 0; f < t->rowCount(); ++f) textos << t->item(f, col)->text();
        return textos;
    }

    // The table whose first column has this title: the window holds several.
    QTableWidget* tabla_con(VentanaVentas* v, const QString& primera, int columnas)
    {
        // Both the column count and the first header title must match, because more than one table
        // can share a first title.
        for (QTableWidget* t : v->findChildren<QTableWidget*>())
            if (t->columnCount() == columnas && t->horizontalHeaderItem(0)->text() == primera) return t;
        return nullptr;
    }

    // Buttons are found by object name, so these tests depend on the names set in the window.
    void pulsar_en(VentanaVentas* v, const char* nombre) { v->findChild<QPushButton*>(nombre)->click(); }

    std::string reportes(const std::string& archivo) { return rutas.BASE_DIR + "/reportes/" + archivo; }

    std::vector<std::string> archivos_en_tickets()
    {
        std::vector<std::string> rutas_pdf;
        // Lists every entry in the tickets folder, in whatever order the file system gives them.
        for (const auto& e : std::filesystem::directory_iterator(rutas.TICKETS_DIR))
            rutas_pdf.push_back(e.path().string());
        return rutas_pdf;
    }
};

// What the window reads from the sales, on each engine.
class VentasPeriodo : public EnCadaMotor<PeriodoEnPantalla> {};

// Every TEST_P in VentasPeriodo runs once for each engine in MOTORES, with nombre_motor naming
// each run.
INSTANTIATE_TEST_SUITE_P(Motores, VentasPeriodo, ::testing::ValuesIn(MOTORES), nombre_motor);

// The window's own checks and its folder, which no engine changes.
class PeriodoSinDatos : public PeriodoEnPantalla {};

TEST_P(VentasPeriodo, MuestraElDiaSusGraficosYExportaLoMismo)
{
    vender("2026-03-14 09:10:00", {{"Café", 2.5}, {"Medialuna", 1.1}}, 0, "ana");
    vender("2026-03-14 13:20:00", {{"Café", 2.5}, {"Café", 2.5}}, 10, "beto");
    // Both sales and the clock fall on the same day, so the window opens on that day alone; the
    // export file names below carry that day as both start and end.
    reloj.fijar("2026-03-14 21:05:09");
    VentanaVentas* v = abrir_ventas();
    ASSERT_NE(v, nullptr);

    EXPECT_EQ(v->reporte().tickets, 2);
    // 2.50 + 1.10 gives 360 cents for the first sale; 2.50 + 2.50 less 10 percent gives 450 for
    // the second.
    EXPECT_EQ(v->reporte().total_centavos, 360 + 450);
    EXPECT_TRUE(v->findChild<QLabel*>("resumen")->text().contains("Descuentos: $0.50"));
    const auto graficos = v->findChildren<GraficoBarras*>();
    ASSERT_EQ(graficos.size(), 2);
    // Index 9 of the first chart holds 360, the first sale's total only, so the second sale is not
    // counted in that slot.
    EXPECT_EQ(graficos[0]->barras()[9].second, 360);
    // Café sums 2.50 + 2.50 + 2.50 = 700 before the discount, and it heads the second chart.
    EXPECT_EQ(graficos[1]->barras().front(), std::make_pair(QString("Café"), 700LL));
    QTableWidget* productos = tabla_con(v, "Producto", 3);
    ASSERT_NE(productos, nullptr);
    ASSERT_GT(productos->rowCount(), 0);
    EXPECT_EQ(productos->item(0, 0)->text(), "Café");
    // Painting draws both charts; the picture in docs/ comes from here when
    // CAFETERIA_DIBUJOS names a folder (taken under Xvfb).
    const QImage imagen = v->grab().toImage();
    if (const char* carpeta = std::getenv("CAFETERIA_DIBUJOS")) {
        // The screenshot is taken only when the variable is set, so a normal run writes no image.
        EXPECT_TRUE(imagen.save(QString::fromLocal8Bit(carpeta) + "/ventas_por_periodo.png"));
    }

    pulsar_en(v, "exportar_pdf");
    const PdfLeido pdf = leer_pdf(reportes("ventas_2026-03-14_2026-03-14.pdf"));
    ASSERT_FALSE(pdf.paginas.empty());
    pulsar_en(v, "exportar_contador");
    QFile csv(QString::fromStdString(reportes("ventas_2026-03-14_2026-03-14.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray datos = csv.readAll();
    // Fields are separated by semicolons, decimals use commas and lines end in CRLF: number 2,
    // time, an empty field, client, account, method, then 5,00 subtotal, 0,50 discount and 4,50
    // total.
    EXPECT_TRUE(datos.contains("2;2026-03-14;13:20:00;;Juan;beto;Efectivo;5,00;0,50;4,50\r\n")) << datos.toStdString();
    // The accountant export writes a second file of lines with the same period in its name.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(reportes("lineas_2026-03-14_2026-03-14.csv"))));
}

TEST_P(VentasPeriodo, ReimprimeElTicketElegidoComoCopia)
{
    vender("2026-03-14 09:10:00", {{"Café", 2.5}, {"Medialuna", 1.1}}, 0, "ana");
    reloj.fijar("2026-03-14 21:05:09");
    VentanaVentas* v = abrir_ventas();
    auto tablas = v->findChildren<QTableWidget*>();
    QTableWidget* tickets = nullptr;
    // Every table is scanned, so the last one whose first header is "Número" is the one used.
    for (QTableWidget* t : tablas)
        if (t->horizontalHeaderItem(0)->text() == "Número") tickets = t;
    ASSERT_NE(tickets, nullptr);
    ASSERT_EQ(tickets->rowCount(), 1);
    tickets->selectRow(0);
    pulsar_en(v, "reimprimir");
    // abridor records each file the window asks to open, and the reprint's PDF is the last one.
    ASSERT_FALSE(abridor.abiertos.empty());
    const std::string ruta = abridor.abiertos.back();
    EXPECT_NE(ruta.find("_COPIA.pdf"), std::string::npos);
    bool copia = false;
    // The document lives in a variable: a loop over a part of a temporary
    // would read it after it is gone.
    const PdfLeido copia_leida = leer_pdf(ruta);
    // The copy must carry the word COPIA somewhere on its first page.
    for (const PalabraLeida& p : copia_leida.paginas.at(0).palabras) copia |= p.texto == "COPIA";
    EXPECT_TRUE(copia);
}

TEST_P(VentasPeriodo, ConImpresoraLaCopiaSaleConSuNumeroYSuHoraSinAbrirElCajon)
{
    QTcpServer impresora;
    // Port 0 lets the system pick a free port, which is then written into the configuration.
    ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, 0));
    // The printer line is appended before the window opens, so the reprint goes over TCP to this
    // server.
    std::ofstream(rutas.CONFIG_PATH, std::ios::app)
        << "impresora_tickets=tcp:127.0.0.1:" << impresora.serverPort() << "\n";
    vender("2026-03-14 09:10:00", {{"Café", 2.5}}, 0, "ana");
    vender("2026-03-14 11:45:00", {{"Tostado", 3.35}}, 0, "ana");
    reloj.fijar("2026-03-14 21:05:09");
    VentanaVentas* v = abrir_ventas();
    QTableWidget* tickets = tabla_con(v, "Número", 6);
    ASSERT_NE(tickets, nullptr);
    for (int f = 0; f < tickets->rowCount(); ++f)
        if (tickets->item(f, 0)->text() == "2") tickets->selectRow(f);
    pulsar_en(v, "reimprimir");

    // recibir collects the bytes the server got, and decodificar_escpos splits them into printed
    // lines and events.
    const Impresion copia = decodificar_escpos(recibir(impresora));
    EXPECT_NE(copia.linea("COPIA"), nullptr);
    EXPECT_NE(copia.linea("Ticket N\xA7 2"), nullptr);           // º in CP850
    EXPECT_NE(copia.linea("Fecha: 14/03/2026 11:45"), nullptr);  // the sale's time, not the reprint's
    // A reprint sends no drawer-open event.
    EXPECT_EQ(copia.cuantos(TipoEvento::cajon), 0u);
}

// A table of $100.00 paid in three equal shares: the reprint of a share
// shows the share it charged, on paper and in the PDF, not the table.
TEST_P(VentasPeriodo, LaCopiaDeUnaCuotaMuestraLoQueSeCobro)
{
    QTcpServer impresora;
    ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, 0));
    std::ofstream(rutas.CONFIG_PATH, std::ios::app)
        << "impresora_tickets=tcp:127.0.0.1:" << impresora.serverPort() << "\nimpresora_columnas=32\n";
    // The table and its single $100.00 item are inserted directly, with no sale behind them.
    sql("INSERT INTO mesas (numero, estado, descuento, observacion) VALUES ('6', 'ocupada', 0, '')");
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('6', 'Vino', 100.0)");
    reloj.fijar("2026-03-14 12:00:00");
    const CuentaMesa vista = leer_cuenta_mesa(rutas.DB_PATH, "6").value();
    // Three equal shares of $100.00 cannot all be $33.33; the share charged here prints $33.34, as
    // the checks below require.
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "6", vista, 3, true, {}).ok);
    const CuentaMesa dividida = leer_cuenta_mesa(rutas.DB_PATH, "6").value();
    Venta venta = venta_de_parte(dividida, 1, "Efectivo", reloj.ahora(), "6");
    venta.cliente = "Mesa 6 - Parte 1 de 3";
    // Only share 1 is charged, so the period holds a single ticket.
    ASSERT_TRUE(cobrar_parte(rutas.DB_PATH, "6", dividida, 1, venta).ok);

    reloj.fijar("2026-03-14 21:05:09");
    VentanaVentas* v = abrir_ventas();
    QTableWidget* tickets = tabla_con(v, "Número", 6);
    ASSERT_NE(tickets, nullptr);
    ASSERT_EQ(tickets->rowCount(), 1);
    tickets->selectRow(0);
    pulsar_en(v, "reimprimir");

    const Impresion copia = decodificar_escpos(recibir(impresora));
    std::vector<std::string> importes;
    for (const LineaImpresa& l : copia.lineas)
        if (l.texto.rfind("TOTAL", 0) == 0 || l.texto.rfind("Subtotal", 0) == 0) importes.push_back(l.texto);
    ASSERT_EQ(importes.size(), 2u);
    // Both amounts show the share, never the table's $100.00.
    for (const std::string& importe : importes) EXPECT_TRUE(importe.ends_with("$33.34")) << importe;
    // The tickets folder must hold exactly one PDF, the one read below.
    ASSERT_EQ(archivos_en_tickets().size(), 1u);
    const PdfLeido pdf = leer_pdf(archivos_en_tickets()[0]);
    const PaginaLeida& pagina = pdf.paginas.at(0);
    // renglon rebuilds the text on the same baseline as the word, so the label and its amount are
    // checked as one line.
    EXPECT_EQ(renglon(pagina, palabra(pagina, "TOTAL:").base), "TOTAL: $33.34");
    EXPECT_EQ(renglon(pagina, palabra(pagina, "Subtotal:").base), "Subtotal: $33.34");
}

TEST_F(PeriodoSinDatos, RechazaUnPeriodoAlRevesYDiceSiNoPuedeExportar)
{
    VentanaVentas* v = abrir_ventas();
    v->findChild<QDateEdit*>("desde")->setDate(QDate(2026, 3, 14));
    // The end date comes before the start date, which "ver" must reject with a warning.
    v->findChild<QDateEdit*>("hasta")->setDate(QDate(2026, 3, 1));
    pulsar_en(v, "ver");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
    EXPECT_EQ(dialogos.ultima().texto, "La fecha «Hasta» no puede ser anterior a la fecha «Desde».");

    v->findChild<QDateEdit*>("desde")->setDate(QDate(2024, 1, 1));
    // The queued false answers the question that the wider range raises, so the window does not go
    // on.
    dialogos.respuestas.push_back(false);
    pulsar_en(v, "ver");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Pregunta);

    // A file where the reports folder should be.
    QFile estorbo(QString::fromStdString(rutas.BASE_DIR + "/reportes"));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    pulsar_en(v, "exportar_contador");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    // The error text begins with the export's own message, followed by the folder error.
    EXPECT_TRUE(
        dialogos.ultima().texto.startsWith("No se pudo exportar para el contador:\nNo se pudo crear la carpeta"))
        << dialogos.ultima().texto.toStdString();
}

TEST_P(VentasPeriodo, CuentaLasAnulacionesDelPeriodoPorMotivo)
{
    const char* insertar =
        "INSERT INTO anulaciones (fecha, hora, mesa, producto, precio_centavos, motivo, cuenta) "
        "VALUES (?, '10:00:00', '5', 'Café', ?, ?, 'ana')";
    // The three voids on the same day give 3 rows and 250 + 500 + 110 = 860 cents, shown as $8.60;
    // the 999 on the day before is left out.
    sql(insertar, {std::string("2026-03-14"), 250LL, std::string("Demora")});
    sql(insertar, {std::string("2026-03-14"), 500LL, std::string("Demora")});
    sql(insertar, {std::string("2026-03-14"), 110LL, std::string("Error de carga")});
    sql(insertar, {std::string("2026-03-13"), 999LL, std::string("Demora")});  // the day before
    VentanaVentas* v = abrir_ventas();
    ASSERT_NE(v, nullptr);

    EXPECT_TRUE(v->findChild<QLabel*>("resumen")->text().contains("Anulaciones: 3 ($8.60)"))
        << v->findChild<QLabel*>("resumen")->text().toStdString();
    auto* tabla = v->findChild<QTableWidget*>("tabla_anulaciones");
    ASSERT_NE(tabla, nullptr);
    // The rows are grouped by reason: Demora has 2 voids worth 250 + 500 = $7.50 and comes first,
    // and "Error de carga" comes second.
    ASSERT_EQ(tabla->rowCount(), 2);
    EXPECT_EQ(QStringList({tabla->item(0, 0)->text(), tabla->item(0, 1)->text(), tabla->item(0, 2)->text()}),
              QStringList({"Demora", "2", "$7.50"}));
    EXPECT_EQ(tabla->item(1, 0)->text(), "Error de carga");
}

}  // namespace
