// The sales detail: what a sale stores, the period's figures and their
// cross-totals, the closings' Z numbers and the accountant's files.

#include <QFile>

#include <numeric>

#include "core/centavos.h"
#include "core/detalle_venta.h"
#include "core/exportar_ventas.h"
#include "core/reporte_cierre.h"
#include "soporte/entorno.h"
#include "store/cierre_datos.h"
#include "store/reporte_ventas_datos.h"
#include "store/venta_datos.h"

namespace {

const Periodo DIA{"2026-03-14", "2026-03-14"};

long long suma(const std::vector<FilaTotal>& filas)
{
    return std::accumulate(filas.begin(), filas.end(), 0LL,
                           [](long long s, const FilaTotal& f) { return s + f.centavos; });
}

class DetalleVentas : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO categorias (id, nombre) VALUES (1, 'Bebidas'), (2, 'Comidas')");
        sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES ('Café', 2.5, 1, 0), "
            "('Té', 1.75, 1, 0), ('Medialuna', 1.1, 2, 0), ('Tostado', 3.35, 2, 0)");
        sql("INSERT INTO mesas (numero, estado) VALUES ('1', 'ocupada'), ('2', 'ocupada')");
    }

    // A line named "Roto" fails the sale after its ticket number was taken.
    void romper_lineas()
    {
        if (GetParam() == Motor::Sqlite) {
            sql("CREATE TRIGGER falla BEFORE INSERT ON ventas_lineas WHEN NEW.producto = 'Roto' "
                "BEGIN SELECT RAISE(ABORT, 'falla'); END");
            return;
        }
        sql("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.producto = 'Roto' THEN RAISE EXCEPTION 'falla'; END IF; RETURN NEW; END $$");
        sql("CREATE TRIGGER falla BEFORE INSERT ON ventas_lineas FOR EACH ROW EXECUTE FUNCTION falla()");
    }

    void reparar_lineas() { sql(GetParam() == Motor::Sqlite ? "DROP TRIGGER falla" : "DROP FUNCTION falla CASCADE"); }

    Resultado vender(const std::string& momento, const std::vector<LineaPedido>& lineas, int descuento = 0,
                     const std::string& metodo = "Efectivo", const std::string& cuenta = "ana",
                     const std::optional<std::string>& mesa = std::nullopt)
    {
        reloj.fijar(momento);
        Venta v = armar_venta(lineas, descuento, metodo, reloj.ahora(), mesa);
        v.cuenta = cuenta;
        v.cliente = mesa ? "" : "Cliente " + momento.substr(11, 2);
        return registrar_venta(rutas.DB_PATH, v);
    }

    // Twenty sales: three accounts, three methods, five hours, one 10 % and
    // one 15 % discount, two table orders, and a line outside the catalogue.
    void vender_el_dia()
    {
        const char* cuentas[] = {"ana", "beto", "carla"};
        const char* metodos[] = {"Efectivo", "Tarjeta", "Transferencia"};
        const char* horas[] = {"08", "09", "12", "13", "20"};
        for (int i = 0; i < 20; ++i) {
            std::vector<LineaPedido> lineas{{"Café", 2.5}, {"Medialuna", 1.1}};
            if (i % 2) lineas.push_back({"Tostado", 3.35});
            if (i % 4 == 0) lineas.push_back({"Varios", 0.99});
            if (i % 5 == 1) lineas.push_back({"Té", 1.75});
            const int descuento = i == 3 ? 10 : i == 7 ? 15 : 0;
            std::optional<std::string> mesa;
            if (i == 4) mesa = "1";
            if (i == 9) mesa = "2";
            const std::string momento =
                std::string("2026-03-14 ") + horas[i % 5] + ":" + (i < 10 ? "0" : "") + std::to_string(i) + ":00";
            ASSERT_TRUE(vender(momento, lineas, descuento, metodos[i % 3], cuentas[(i / 3) % 3], mesa).ok);
        }
    }

    ReporteVentas reporte(const Periodo& p = DIA) { return leer_reporte_ventas(*conectar(rutas), p); }
};

INSTANTIATE_TEST_SUITE_P(Motores, DetalleVentas, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(DetalleVentas, TodosLosTotalesCruzadosCoincidenAlCentavo)
{
    vender_el_dia();
    const ReporteVentas r = reporte();
    const long long cierre = *centavos_de(obtener_datos_dia(rutas, "2026-03-14").total);

    long long por_hora = 0;
    long long tickets_por_hora = 0;
    int horas_con_ventas = 0;
    for (const HoraVentas& h : r.por_hora) {
        por_hora += h.centavos;
        tickets_por_hora += h.tickets;
        horas_con_ventas += h.tickets > 0;
    }
    long long en_csv = 0;
    recorrer_tickets(*conectar(rutas), DIA, [&](const TicketVenta& t) { en_csv += t.total_centavos; });
    long long lineas_csv = 0;
    recorrer_lineas(*conectar(rutas), DIA, [&](const LineaVendida& l) { lineas_csv += l.importe_centavos; });

    EXPECT_EQ(r.tickets, 20);
    EXPECT_EQ(tickets_por_hora, 20);
    EXPECT_EQ(horas_con_ventas, 5);
    EXPECT_EQ(r.por_cuenta.size(), 3u);
    EXPECT_EQ(r.por_metodo.size(), 3u);
    EXPECT_GT(r.descuentos_centavos(), 0);
    EXPECT_EQ(r.total_centavos, cierre);
    for (long long total : {suma(r.por_producto), suma(r.por_categoria), por_hora, suma(r.por_cuenta),
                            suma(r.por_metodo), en_csv, lineas_csv})
        EXPECT_EQ(total, cierre);
    EXPECT_TRUE(r.sin_detalle.empty());
    // The line outside the catalogue keeps its name and has no category.
    EXPECT_EQ(sql("SELECT count(*) FROM ventas_lineas WHERE producto = 'Varios' AND categoria IS NULL "
                  "AND producto_id IS NULL")[0][0],
              Valor(5LL));
    EXPECT_EQ(sql("SELECT count(*) FROM ventas WHERE mesa IS NOT NULL")[0][0], Valor(2LL));
}

TEST(RepartoDescuento, LasLineasSumanExactamenteElTotal)
{
    struct Caso {
        std::vector<long long> precios;
        long long total;
        std::vector<long long> esperado;
    };
    const Caso casos[] = {
        {{1}, 1, {1}},                           // 1 cent at 33 %: rounds back to the cent
        {{100, 100, 100}, 270, {90, 90, 90}},    // three equal lines at 10 %
        {{1, 1, 1}, 2, {1, 1, 0}},               // a cent left: the earlier line takes it
        {{250, 110, 335}, 591, {213, 93, 285}},  // 15 % off 6.95
        {{200, 100}, 2, {1, 1}},                 // largest remainder, not the first line
        {{0, 0}, 0, {0, 0}},
        {{500, 0}, 450, {450, 0}},
        // Price × total passes 2^63: the shares must still be exact.
        {{4'000'000'000'000'000'000, 4'000'000'000'000'000'001},
         3'000'000'000'000'000'000,
         {1'500'000'000'000'000'000, 1'500'000'000'000'000'000}},
    };
    for (const Caso& c : casos) {
        const std::vector<long long> partes = repartir_total(c.precios, c.total);
        EXPECT_EQ(partes, c.esperado) << c.total;
        EXPECT_EQ(std::accumulate(partes.begin(), partes.end(), 0LL), c.total);
    }
}

TEST_P(DetalleVentas, LosNumerosDeTicketNoDejanHuecoTrasUnaVentaFallida)
{
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);
    // A failure after the ticket's number was taken, inside the sale.
    romper_lineas();
    Resultado fallida;
    salida_de([&] { fallida = vender("2026-03-14 10:05:00", {{"Café", 2.5}, {"Roto", 1.0}}); });
    EXPECT_FALSE(fallida.ok);
    reparar_lineas();
    ASSERT_TRUE(vender("2026-03-14 10:06:00", {{"Café", 2.5}, {"Roto", 1.0}}).ok);
    ASSERT_TRUE(vender("2026-03-14 10:07:00", {{"Té", 1.75}}).ok);

    const Filas numeros = sql("SELECT v.numero, p.monto FROM ventas v JOIN pagos p ON p.id = v.pago_id ORDER BY 1");
    ASSERT_EQ(numeros.size(), 3u);
    for (long long i = 0; i < 3; ++i) EXPECT_EQ(numeros[static_cast<std::size_t>(i)][0], Valor(i + 1));
    EXPECT_EQ(sql("SELECT count(*) FROM pagos")[0][0], Valor(3LL));
}

TEST_P(DetalleVentas, LaPaginaDeTicketsSigueDondeTerminoLaAnterior)
{
    vender_el_dia();
    ASSERT_TRUE(vender("2026-03-15 09:00:00", {{"Café", 2.5}}).ok);
    auto c = conectar(rutas);
    std::vector<long long> vistos;
    std::optional<ClaveTicket> despues;
    for (;;) {
        const std::vector<TicketVenta> pagina = leer_pagina_tickets(*c, DIA, despues, 7);
        if (pagina.empty()) break;
        for (const TicketVenta& t : pagina) vistos.push_back(t.numero);
        despues = ClaveTicket{pagina.back().fecha, pagina.back().numero};
    }
    // In time order, the whole day and nothing of the next one.
    std::vector<long long> esperados;
    for (const Fila& f : sql("SELECT numero FROM ventas WHERE fecha < '2026-03-15' ORDER BY fecha, numero"))
        esperados.push_back(entero(f[0]));
    EXPECT_EQ(esperados.size(), 20u);
    EXPECT_EQ(vistos, esperados);
}

TEST_P(DetalleVentas, LosDiasAnterioresAlDetalleDicenSinDetalle)
{
    // A file from before the detail: its payments, no tickets, an old stamp.
    sql("DROP TABLE ventas_lineas");
    sql("DROP TABLE ventas");
    sql("DROP TABLE contadores");
    sql("DROP TABLE cierres_z");
    sql(GetParam() == Motor::Sqlite ? "PRAGMA user_version = 2000000" : "UPDATE version_esquema SET version = 2");
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 12.5, '2026-03-10 10:00:00'), "
        "('Tarjeta', 7.25, '2026-03-10 11:00:00')");
    conectar(rutas);  // the program opens the old file
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);

    const ReporteVentas r = reporte({"2026-03-10", "2026-03-14"});
    ASSERT_EQ(r.sin_detalle.size(), 1u);
    EXPECT_EQ(r.sin_detalle[0].dia, "2026-03-10");
    EXPECT_EQ(r.sin_detalle[0].pagos, 2);
    EXPECT_EQ(r.tickets, 1);
    EXPECT_EQ(r.total_centavos, 250);
    bool dice_sin_detalle = false;
    for (const PaginaDiseno& p : disenar_reporte_ventas({"2026-03-10", "2026-03-14"}, r).paginas)
        for (const TextoColocado& t : p.textos) dice_sin_detalle |= t.texto == "Día 2026-03-10: sin detalle";
    EXPECT_TRUE(dice_sin_detalle);
}

TEST_P(DetalleVentas, CadaCierreTieneSuNumeroZYSusTickets)
{
    ASSERT_TRUE(vender("2026-03-13 10:00:00", {{"Café", 2.5}}).ok);
    ASSERT_TRUE(vender("2026-03-13 11:00:00", {{"Té", 1.75}}).ok);
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 5.0, '2026-03-12 10:00:00')");

    EXPECT_EQ(linea_cierre_z(rutas, "2026-03-13"), "Cierre Z N° 1 — Tickets 1 a 2");
    registrar_cierre_db(rutas, reloj, "2026-03-13", 4.25);
    registrar_cierre_db(rutas, reloj, "2026-03-12", 5.0);
    // Closing a day again keeps its number.
    registrar_cierre_db(rutas, reloj, "2026-03-13", 4.25);
    EXPECT_EQ(linea_cierre_z(rutas, "2026-03-14"), "Cierre Z N° 3 — Tickets 3 a 3");
    registrar_cierre_db(rutas, reloj, "2026-03-14", 2.5);

    std::vector<std::string> lineas;
    for (const CierreZ& z : leer_cierres_z(*conectar(rutas), {"2026-03-01", "2026-03-31"}))
        lineas.push_back(z.fecha + " " + texto_cierre_z(z));
    EXPECT_EQ(lineas, (std::vector<std::string>{"2026-03-13 Cierre Z N° 1 — Tickets 1 a 2",
                                                "2026-03-12 Cierre Z N° 2 — sin tickets numerados",
                                                "2026-03-14 Cierre Z N° 3 — Tickets 3 a 3"}));
}

TEST(ReporteCierreZ, LaLineaZVaDebajoDeLaUltimaSinMoverLasDemas)
{
    const Desglose desglose{{"Efectivo", 10.0}};
    const Diseno sin = disenar_reporte_cierre("2026-03-14", "21:00:00", 10.0, desglose);
    const Diseno con = disenar_reporte_cierre("2026-03-14", "21:00:00", 10.0, desglose, "Cierre Z N° 4 — sin ventas");
    ASSERT_EQ(con.paginas.size(), 1u);
    const auto& textos = con.paginas[0].textos;
    ASSERT_EQ(textos.size(), sin.paginas[0].textos.size() + 1);
    EXPECT_TRUE(std::equal(sin.paginas[0].textos.begin(), sin.paginas[0].textos.end(), textos.begin()));
    EXPECT_EQ(textos.back().texto, "Cierre Z N° 4 — sin ventas");
    EXPECT_LT(textos.back().y, textos[textos.size() - 2].y);
}

// An RFC 4180 reader for ";" fields, to read the export back.
std::vector<std::vector<std::string>> leer_csv(const std::string& t)
{
    std::vector<std::vector<std::string>> filas{{}};
    std::string campo;
    bool citado = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (citado) {
            if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
                campo += '"';
                ++i;
            } else if (c == '"') {
                citado = false;
            } else {
                campo += c;
            }
        } else if (c == '"') {
            citado = true;
        } else if (c == ';') {
            filas.back().push_back(std::exchange(campo, {}));
        } else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            filas.back().push_back(std::exchange(campo, {}));
            filas.emplace_back();
            ++i;
        } else {
            campo += c;
        }
    }
    filas.pop_back();  // after the last CRLF
    return filas;
}

std::string leer_archivo(const std::string& ruta)
{
    QFile f(QString::fromStdString(ruta));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta;
    return f.readAll().toStdString();
}

TEST_P(DetalleVentas, ElArchivoDelContadorSeLeeDeVueltaTalCual)
{
    TicketVenta t{7, "2026-03-14 09:05:00", std::nullopt, "Café; \"Especial\"", "=1+1", "Efectivo", 137167, 10, 123450};
    const std::string ruta = ruta_archivo(carpeta_reportes(rutas), nombre_exportacion("ventas", DIA, "csv"));
    escribir_csv(ruta, CABECERA_TICKETS, [&](const auto& agregar) { agregar(campos_ticket(t)); });

    const std::string bytes = leer_archivo(ruta);
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("\"Café; \"\"Especial\"\"\""), std::string::npos);
    const auto filas = leer_csv(bytes.substr(3));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0], CABECERA_TICKETS);
    EXPECT_EQ(filas[1], (std::vector<std::string>{"7", "2026-03-14", "09:05:00", "", "Café; \"Especial\"", "'=1+1",
                                                  "Efectivo", "1371,67", "137,17", "1234,50"}));
    for (const std::string peligroso : {"+1", "-1", "@a", "\tx", "\rx"})
        EXPECT_EQ(leer_csv(campo_csv(peligroso) + "\r\n").at(0).at(0), "'" + peligroso);
}

TEST_P(DetalleVentas, UnaExportacionQueFallaNoDejaArchivoAMedias)
{
    const std::string ruta = ruta_archivo(carpeta_reportes(rutas), "ventas_x.csv");
    EXPECT_THROW(escribir_csv(ruta, CABECERA_TICKETS,
                              [](const auto& agregar) {
                                  agregar({"1"});
                                  throw std::runtime_error("corte");
                              }),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ruta)));
    EXPECT_EQ(QDir(QString::fromStdString(carpeta_reportes(rutas))).entryList(QDir::Files).size(), 0);

    try {
        escribir_csv(ruta_archivo(rutas.BASE_DIR + "/no_existe", "ventas.csv"), CABECERA_TICKETS, [](const auto&) {});
        ADD_FAILURE() << "sin error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("la carpeta no existe"), std::string::npos) << e.what();
    }
}

TEST(PeriodoVentas, RechazaHastaAntesDeDesdeYAvisaDeUnPeriodoLargo)
{
    EXPECT_EQ(periodo_invalido({"2026-03-14", "2026-03-13"}),
              "La fecha «Hasta» no puede ser anterior a la fecha «Desde».");
    EXPECT_FALSE(periodo_invalido({"2026-03-14", "2026-03-14"}));
    EXPECT_TRUE(periodo_invalido({"2026-02-30", "2026-03-14"}));
    EXPECT_FALSE(periodo_largo({"2025-01-01", "2026-01-01"}));  // 366 days
    EXPECT_TRUE(periodo_largo({"2025-01-01", "2026-01-02"}));
}

}  // namespace
