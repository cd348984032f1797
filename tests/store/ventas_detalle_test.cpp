// The sales detail: what a sale stores, the period's figures and their
// cross-totals, the closings' Z numbers and the accountant's files.

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

#include "core/caja/exportar_ventas.h"
#include "core/caja/reporte_cierre.h"
#include "core/comun/centavos.h"
#include "core/venta/detalle_venta.h"
#include "soporte/entorno.h"
#include "store/caja/cierre_datos.h"
#include "store/caja/reporte_ventas_datos.h"
#include "store/mesas/dividir_datos.h"
#include "store/venta/venta_datos.h"

namespace {

// A one-day period: both ends are the same date.
const Periodo DIA{"2026-03-14", "2026-03-14"};

// Adds the cents of every row, so that each breakdown can be compared with the closing's total.
long long suma(const std::vector<FilaTotal>& filas)
{
    return std::accumulate(filas.begin(), filas.end(), 0LL,
                           [](long long s, const FilaTotal& f) { return s + f.centavos; });
}

// Runs each test on every engine in MOTORES. SetUp seeds two categories, four catalogue products
// priced 2.5, 1.75, 1.1 and 3.35, and two occupied tables.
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
        // SQLite takes the condition in the trigger itself, while PostgreSQL needs a trigger
        // function, so each engine gets its own form.
        if (GetParam() == Motor::Sqlite) {
            sql("CREATE TRIGGER falla BEFORE INSERT ON ventas_lineas WHEN NEW.producto = 'Roto' "
                "BEGIN SELECT RAISE(ABORT, 'falla'); END");
            return;
        }
        sql("CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.producto = 'Roto' THEN RAISE EXCEPTION 'falla'; END IF; RETURN NEW; END $$");
        sql("CREATE TRIGGER falla BEFORE INSERT ON ventas_lineas FOR EACH ROW EXECUTE FUNCTION falla()");
    }

    // On PostgreSQL, CASCADE drops the trigger together with its function.
    void reparar_lineas() { sql(GetParam() == Motor::Sqlite ? "DROP TRIGGER falla" : "DROP FUNCTION falla CASCADE"); }

    Resultado vender(const std::string& momento, const std::vector<LineaPedido>& lineas, int descuento = 0,
                     const std::string& metodo = "Efectivo", const std::string& cuenta = "ana",
                     const std::optional<std::string>& mesa = std::nullopt)
    {
        // The clock is fixed first, so the sale is dated at momento.
        reloj.fijar(momento);
        Venta v = armar_venta(lineas, descuento, metodo, reloj.ahora(), mesa);
        v.cuenta = cuenta;
        // Characters 11 and 12 of momento are the hour, so "2026-03-14 08:00:00" gives "Cliente
        // 08". Table sales get an empty client.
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
        // i % 5 picks the hour, so each of the five hours gets four sales. i % 3 picks the method,
        // and (i / 3) % 3 picks the account: sales 0–2 are ana, 3–5 beto, 6–8 carla, then 9–11 ana
        // again.
        for (int i = 0; i < 20; ++i) {
            std::vector<LineaPedido> lineas{{"Café", 2.5}, {"Medialuna", 1.1}};
            // Tostado goes on the ten odd sales, Varios on sales 0, 4, 8, 12 and 16, and Té on
            // sales 1, 6, 11 and 16.
            if (i % 2) lineas.push_back({"Tostado", 3.35});
            if (i % 4 == 0) lineas.push_back({"Varios", 0.99});
            if (i % 5 == 1) lineas.push_back({"Té", 1.75});
            const int descuento = i == 3 ? 10 : i == 7 ? 15 : 0;
            std::optional<std::string> mesa;
            if (i == 4) mesa = "1";
            if (i == 9) mesa = "2";
            // The minutes are i itself, zero-padded below 10: sale 3 is at "13:03:00" and sale 12
            // at "12:12:00", so no two sales share a moment.
            const std::string momento =
                std::string("2026-03-14 ") + horas[i % 5] + ":" + (i < 10 ? "0" : "") + std::to_string(i) + ":00";
            ASSERT_TRUE(vender(momento, lineas, descuento, metodos[i % 3], cuentas[(i / 3) % 3], mesa).ok);
        }
    }

    // Opens a new connection for each call.
    ReporteVentas reporte(const Periodo& p = DIA) { return leer_reporte_ventas(*conectar(rutas), p); }

    // A file from before the detail: its payments of 2026-03-10 (Efectivo
    // 12.50 and 9.99, Tarjeta 7.25), no tickets, an old stamp; opened by the
    // program, which then sells a Café on 2026-03-14.
    void abrir_archivo_sin_detalle()
    {
        // CASCADE is added only on the server.
        for (const char* tabla :
             {"ventas_cuotas", "ventas_partes", "ventas_lineas", "ventas", "contadores", "cierres_z"})
            sql(std::string("DROP TABLE ") + tabla + (GetParam() == Motor::Sqlite ? "" : " CASCADE"));
        sql(GetParam() == Motor::Sqlite ? "PRAGMA user_version = 2000000" : "UPDATE version_esquema SET version = 2");
        // These make 22.49 in Efectivo over two payments and 7.25 in Tarjeta, 29.74 in all.
        sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 12.5, '2026-03-10 10:00:00'), "
            "('Tarjeta', 7.25, '2026-03-10 11:00:00'), ('Efectivo', 9.99, '2026-03-10 12:00:00')");
        conectar(rutas);  // the program opens the old file
        ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, DetalleVentas, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(DetalleVentas, TodosLosTotalesCruzadosCoincidenAlCentavo)
{
    vender_el_dia();
    const ReporteVentas r = reporte();
    // The closing's day total, in cents, is the reference that every other figure must equal.
    const long long cierre = *centavos_de(obtener_datos_dia(rutas, "2026-03-14").total);

    long long por_hora = 0;
    long long tickets_por_hora = 0;
    int horas_con_ventas = 0;
    for (const HoraVentas& h : r.por_hora) {
        por_hora += h.centavos;
        tickets_por_hora += h.tickets;
        // The bool adds one for each hour that had a ticket.
        horas_con_ventas += h.tickets > 0;
    }
    long long en_csv = 0;
    // Both exports are read row by row, and their amounts are summed like the report's columns.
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
    // Seven sums, from the report's breakdowns and from both exports, must each equal the closing
    // to the cent.
    for (long long total : {suma(r.por_producto), suma(r.por_categoria), por_hora, suma(r.por_cuenta),
                            suma(r.por_metodo), en_csv, lineas_csv})
        EXPECT_EQ(total, cierre);
    // Every sale of the day was recorded with its lines, so no day is listed as lacking detail.
    EXPECT_TRUE(r.sin_detalle.empty());
    // The line outside the catalogue keeps its name and has no category.
    EXPECT_EQ(sql("SELECT count(*) FROM ventas_lineas WHERE producto = 'Varios' AND categoria IS NULL "
                  "AND producto_id IS NULL")[0][0],
              Valor(5LL));
    // Sales 4 and 9 were the table orders.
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
        // Take 250, 110 and 335 over 591. The exact shares are 212.59, 93.54 and 284.87. Their
        // floors add up to 589, and the two cents left go to the largest remainders, .87 and .59,
        // giving 213, 93, 285.
        const std::vector<long long> partes = repartir_total(c.precios, c.total);
        EXPECT_EQ(partes, c.esperado) << c.total;
        // Whatever the rounding, the shares must add up exactly to the total.
        EXPECT_EQ(std::accumulate(partes.begin(), partes.end(), 0LL), c.total);
    }
}

TEST_P(DetalleVentas, LosNumerosDeTicketNoDejanHuecoTrasUnaVentaFallida)
{
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);
    // A failure after the ticket's number was taken, inside the sale.
    romper_lineas();
    Resultado fallida;
    // salida_de captures what the failed sale prints.
    salida_de([&] { fallida = vender("2026-03-14 10:05:00", {{"Café", 2.5}, {"Roto", 1.0}}); });
    EXPECT_FALSE(fallida.ok);
    reparar_lineas();
    // The same two lines sell once the trigger is gone, so the failure came from the trigger alone
    // and a product outside the catalogue is accepted.
    ASSERT_TRUE(vender("2026-03-14 10:06:00", {{"Café", 2.5}, {"Roto", 1.0}}).ok);
    ASSERT_TRUE(vender("2026-03-14 10:07:00", {{"Té", 1.75}}).ok);

    // Joining each sale to its payment shows numbers 1, 2 and 3: the failed sale's number was
    // handed out again.
    const Filas numeros = sql("SELECT v.numero, p.monto FROM ventas v JOIN pagos p ON p.id = v.pago_id ORDER BY 1");
    ASSERT_EQ(numeros.size(), 3u);
    for (long long i = 0; i < 3; ++i) EXPECT_EQ(numeros[static_cast<std::size_t>(i)][0], Valor(i + 1));
    // The failed sale left no payment behind either.
    EXPECT_EQ(sql("SELECT count(*) FROM pagos")[0][0], Valor(3LL));
}

TEST_P(DetalleVentas, LaPaginaDeTicketsSigueDondeTerminoLaAnterior)
{
    vender_el_dia();
    // A sale on the next day, which the day's pages must leave out.
    ASSERT_TRUE(vender("2026-03-15 09:00:00", {{"Café", 2.5}}).ok);
    auto c = conectar(rutas);
    std::vector<long long> vistos;
    std::optional<ClaveTicket> despues;
    for (;;) {
        // With pages of seven, the twenty tickets come as 7, 7 and 6, and the next, empty page
        // ends the loop.
        const std::vector<TicketVenta> pagina = leer_pagina_tickets(*c, DIA, despues, 7);
        if (pagina.empty()) break;
        for (const TicketVenta& t : pagina) vistos.push_back(t.numero);
        // The next page starts after the last ticket's date and number, not at an offset.
        despues = ClaveTicket{pagina.back().fecha, pagina.back().numero};
    }
    // In time order, the whole day and nothing of the next one.
    std::vector<long long> esperados;
    // Ordered by date and then number, the order the pages must follow.
    for (const Fila& f : sql("SELECT numero FROM ventas WHERE fecha < '2026-03-15' ORDER BY fecha, numero"))
        esperados.push_back(entero(f[0]));
    EXPECT_EQ(esperados.size(), 20u);
    EXPECT_EQ(vistos, esperados);
}

TEST_P(DetalleVentas, LosDiasAnterioresAlDetalleDicenSinDetalle)
{
    abrir_archivo_sin_detalle();

    // The period spans the old day and the day of the Café sale.
    const ReporteVentas r = reporte({"2026-03-10", "2026-03-14"});
    ASSERT_EQ(r.sin_detalle.size(), 1u);
    EXPECT_EQ(r.sin_detalle[0].dia, "2026-03-10");
    // The three old payments are counted under their own day.
    EXPECT_EQ(r.sin_detalle[0].pagos, 3);
    // Only the Café sale is a ticket: 250 cents.
    EXPECT_EQ(r.tickets, 1);
    EXPECT_EQ(r.total_centavos, 250);
    bool dice_sin_detalle = false;
    // The note may be on any page, so every text is searched.
    for (const PaginaDiseno& p : disenar_reporte_ventas({"2026-03-10", "2026-03-14"}, r).paginas)
        for (const TextoColocado& t : p.textos) dice_sin_detalle |= t.texto == "Día 2026-03-10: sin detalle";
    EXPECT_TRUE(dice_sin_detalle);
}

TEST_P(DetalleVentas, CadaCierreTieneSuNumeroZYSusTickets)
{
    ASSERT_TRUE(vender("2026-03-13 10:00:00", {{"Café", 2.5}}).ok);
    ASSERT_TRUE(vender("2026-03-13 11:00:00", {{"Té", 1.75}}).ok);
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}}).ok);
    // A payment with no sale, so 2026-03-12 has money but no numbered ticket.
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 5.0, '2026-03-12 10:00:00')");

    // Before any closing, the line for the 13th already shows the number its closing will take and
    // its two tickets.
    EXPECT_EQ(linea_cierre_z(rutas, "2026-03-13"), "Cierre Z N° 1 — Tickets 1 a 2");
    registrar_cierre_db(rutas, reloj, "2026-03-13", 4.25);
    // Closed after the 13th, the 12th gets Z number 2: numbers follow the order of closings, not
    // of dates.
    registrar_cierre_db(rutas, reloj, "2026-03-12", 5.0);
    // Closing a day again keeps its number.
    registrar_cierre_db(rutas, reloj, "2026-03-13", 4.25);
    // The 14th gets number 3, since closing the 13th again took no new number.
    EXPECT_EQ(linea_cierre_z(rutas, "2026-03-14"), "Cierre Z N° 3 — Tickets 3 a 3");
    registrar_cierre_db(rutas, reloj, "2026-03-14", 2.5);

    std::vector<std::string> lineas;
    for (const CierreZ& z : leer_cierres_z(*conectar(rutas), {"2026-03-01", "2026-03-31"}))
        lineas.push_back(z.fecha + " " + texto_cierre_z(z));
    // The closings are listed in the order they were made, and the 12th says it has no numbered
    // tickets.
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
    // Every earlier text keeps its value and position.
    EXPECT_TRUE(std::equal(sin.paginas[0].textos.begin(), sin.paginas[0].textos.end(), textos.begin()));
    EXPECT_EQ(textos.back().texto, "Cierre Z N° 4 — sin ventas");
    // Below the last line means a lower y in this layout.
    EXPECT_LT(textos.back().y, textos[textos.size() - 2].y);
}

// An RFC 4180 reader for ";" fields, to read the export back.
std::vector<std::vector<std::string>> leer_csv(const std::string& t)
{
    // Starts with one open row. Each CRLF closes the field and the row and opens another, so a
    // text ending in CRLF leaves an empty row at the end.
    std::vector<std::vector<std::string>> filas{{}};
    std::string campo;
    bool citado = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (citado) {
            // Inside quotes, a doubled quote is one literal quote, and a single quote ends the
            // quoting.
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
    // A failed open is reported with the path but does not stop the test.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta;
    return f.readAll().toStdString();
}

TEST_P(DetalleVentas, ElArchivoDelContadorSeLeeDeVueltaTalCual)
{
    // Ticket 7 with no table, a text holding a semicolon and quotes, a text that looks like a
    // formula, and amounts in cents.
    TicketVenta t{7, "2026-03-14 09:05:00", std::nullopt, "Café; \"Especial\"", "=1+1", "Efectivo", 137167, 10, 123450};
    const std::string ruta = ruta_archivo(carpeta_reportes(rutas), nombre_exportacion("ventas", DIA, "csv"));
    escribir_csv(ruta, CABECERA_TICKETS, [&](const auto& agregar) { agregar(campos_ticket(t)); });

    const std::string bytes = leer_archivo(ruta);
    // The file starts with the UTF-8 byte order mark, which is skipped before parsing.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // A field holding ";" or quotes is wrapped in quotes, with the inner quotes doubled.
    EXPECT_NE(bytes.find("\"Café; \"\"Especial\"\"\""), std::string::npos);
    const auto filas = leer_csv(bytes.substr(3));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0], CABECERA_TICKETS);
    // Date and time land in separate columns, the formula-like text gains a leading apostrophe,
    // and amounts use a decimal comma. The discount column, 137,17, is 1371,67 less 1234,50.
    EXPECT_EQ(filas[1], (std::vector<std::string>{"7", "2026-03-14", "09:05:00", "", "Café; \"Especial\"", "'=1+1",
                                                  "Efectivo", "1371,67", "137,17", "1234,50"}));
    // Blanks in front of a formula do not stop a spreadsheet from running it.
    for (const std::string peligroso : {"+1", "-1", "@a", "\tx", "\rx", " =1+1", "   @SUM(A1)", " \t-1", "\n+1"})
        EXPECT_EQ(leer_csv(campo_csv(texto_csv(peligroso)) + "\r\n").at(0).at(0), "'" + peligroso);
    // Plain text comes back unchanged: an empty field, an "=" after the first character, or a
    // blank before a letter.
    for (const std::string inocente : {"", "a=1", " a", "Mesa 5"})
        EXPECT_EQ(leer_csv(campo_csv(texto_csv(inocente)) + "\r\n").at(0).at(0), inocente);
}

// Reads an amount field as a spreadsheet with a decimal comma does; nothing
// for a field it would keep as text.
std::optional<long long> numero_de_hoja(const std::string& campo)
{
    std::string t = campo;
    // The decimal comma becomes a point, so from_chars can read it.
    std::replace(t.begin(), t.end(), ',', '.');
    double valor = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // The whole field must be a number: an empty field, trailing text or a parse error gives
    // nothing.
    if (t.empty() || ec != std::errc() || fin != t.data() + t.size()) return std::nullopt;
    // Rounded to cents, so "-0,50" reads as -0.5 and gives -50.
    return std::llround(valor * 100);
}

// Both files of a period with a refund line (a negative price): every
// amount, negative ones too, reads as a number, and the columns add up to
// the report's figures.
TEST_P(DetalleVentas, LosImportesNegativosSeLeenComoNumerosYSuman)
{
    // 2.5 plus a -3.0 refund line makes a ticket of -0.50.
    ASSERT_TRUE(vender("2026-03-14 10:00:00", {{"Café", 2.5}, {"Devolución", -3.0}}).ok);
    ASSERT_TRUE(vender("2026-03-14 11:00:00", {{"Café", 2.5}, {"Té", 1.75}}, 10).ok);
    const ReporteVentas r = reporte();
    const ArchivosContador a = exportar_para_contador(*conectar(rutas), carpeta_reportes(rutas), DIA);

    const auto tickets = leer_csv(leer_archivo(a.tickets).substr(3));
    // The header and the two tickets.
    ASSERT_EQ(tickets.size(), 3u);
    long long subtotal = 0, descuentos = 0, total = 0;
    for (std::size_t i = 1; i < tickets.size(); ++i) {
        // Columns 7, 8 and 9 hold the subtotal, discount and total, as in the export test's
        // expected row.
        for (std::size_t campo : {7u, 8u, 9u})
            ASSERT_TRUE(numero_de_hoja(tickets[i].at(campo))) << tickets[i].at(campo);
        subtotal += *numero_de_hoja(tickets[i][7]);
        descuentos += *numero_de_hoja(tickets[i][8]);
        total += *numero_de_hoja(tickets[i][9]);
    }
    EXPECT_EQ(tickets[1][9], "-0,50");
    EXPECT_EQ(subtotal, r.subtotal_centavos);
    EXPECT_EQ(descuentos, r.descuentos_centavos());
    EXPECT_EQ(total, r.total_centavos);

    const auto lineas = leer_csv(leer_archivo(a.lineas).substr(3));
    // The header and four lines, two for each sale.
    ASSERT_EQ(lineas.size(), 5u);
    long long importes = 0;
    for (std::size_t i = 1; i < lineas.size(); ++i) {
        // Column 3 is the line's price and column 4 its amount. Only the amounts are summed, and
        // they must add up to the discounted total.
        ASSERT_TRUE(numero_de_hoja(lineas[i].at(3))) << lineas[i].at(3);
        ASSERT_TRUE(numero_de_hoja(lineas[i].at(4))) << lineas[i].at(4);
        importes += *numero_de_hoja(lineas[i][4]);
    }
    // The refund line's price, written as a negative number.
    EXPECT_EQ(lineas[2][3], "-3,00");
    EXPECT_EQ(importes, r.total_centavos);
}

TEST_P(DetalleVentas, UnaExportacionQueFallaNoDejaArchivoAMedias)
{
    const std::string ruta = ruta_archivo(carpeta_reportes(rutas), "ventas_x.csv");
    // The writer gets one row and then throws, and the exception must reach the caller.
    EXPECT_THROW(escribir_csv(ruta, CABECERA_TICKETS,
                              [](const auto& agregar) {
                                  agregar({numero_csv(1)});
                                  throw std::runtime_error("corte");
                              }),
                 std::runtime_error);
    // Neither the named file nor any other file is left in the folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ruta)));
    EXPECT_EQ(QDir(QString::fromStdString(carpeta_reportes(rutas))).entryList(QDir::Files).size(), 0);

    try {
        // A path inside a folder that does not exist must throw with a reason.
        escribir_csv(ruta_archivo(rutas.BASE_DIR + "/no_existe", "ventas.csv"), CABECERA_TICKETS, [](const auto&) {});
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "sin error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("la carpeta no existe"), std::string::npos) << e.what();
    }
}

// A day recorded before the detail shows what it took and how it was paid,
// on the screen's figures, the PDF and both of the accountant's files;
// never $0.00 and never an empty file.
TEST_P(DetalleVentas, UnDiaSinDetalleMuestraSusPagosYSusMetodos)
{
    abrir_archivo_sin_detalle();
    const Periodo dia_viejo{"2026-03-10", "2026-03-10"};
    const ReporteVentas r = reporte(dia_viejo);
    ASSERT_EQ(r.sin_detalle.size(), 1u);
    // 12.50 + 9.99 + 7.25 = 29.74.
    EXPECT_EQ(r.sin_detalle[0].centavos, 2974);
    ASSERT_EQ(r.sin_detalle[0].por_metodo.size(), 2u);
    EXPECT_EQ(r.sin_detalle[0].por_metodo[0].nombre, "Efectivo");
    EXPECT_EQ(r.sin_detalle[0].por_metodo[0].cantidad, 2);
    // Efectivo is two payments: 12.50 + 9.99 = 22.49.
    EXPECT_EQ(r.sin_detalle[0].por_metodo[0].centavos, 2249);
    EXPECT_EQ(r.sin_detalle[0].por_metodo[1].centavos, 725);
    EXPECT_EQ(r.total_general(), 2974);
    // Over the longer period, the old day's 29.74 and the 2.50 Café make 32.24.
    EXPECT_EQ(reporte({"2026-03-10", "2026-03-14"}).total_general(), 3224);

    std::vector<std::string> renglones;
    for (const PaginaDiseno& p : disenar_reporte_ventas(dia_viejo, r).paginas)
        for (const TextoColocado& t : p.textos) renglones.push_back(t.texto);
    // Returns the text saltos places after the first match, or an empty string when there is no
    // match or it is too close to the end.
    auto despues_de = [&](const std::string& texto, std::size_t saltos) {
        const auto i = std::find(renglones.begin(), renglones.end(), texto);
        return i == renglones.end() || renglones.end() - i <= static_cast<long>(saltos)
                   ? std::string()
                   : *(i + static_cast<long>(saltos));
    };
    EXPECT_EQ(despues_de("Total", 1), "$29.74");
    // Two places after the day's note comes that day's total.
    EXPECT_EQ(despues_de("Día 2026-03-10: sin detalle", 2), "$29.74");
    EXPECT_EQ(despues_de("    Tarjeta", 2), "$7.25");

    const ArchivosContador a = exportar_para_contador(*conectar(rutas), carpeta_reportes(rutas), dia_viejo);
    const auto tickets = leer_csv(leer_archivo(a.tickets).substr(3));
    ASSERT_EQ(tickets.size(), 3u);
    // One row per method for the old day, with the number of payments in the description and the
    // ticket columns empty.
    EXPECT_EQ(tickets[1], (std::vector<std::string>{"", "2026-03-10", "", "", "Pagos sin detalle por línea (2 pagos)",
                                                    "", "Efectivo", "", "", "22,49"}));
    EXPECT_EQ(tickets[2][9], "7,25");
    const auto lineas = leer_csv(leer_archivo(a.lineas).substr(3));
    // The lines file has one row for the whole old day.
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[1],
              (std::vector<std::string>{"", "Pagos sin detalle por línea del 2026-03-10", "", "", "29,74", ""}));
}

std::map<std::string, long long> cantidades(const std::vector<FilaTotal>& filas)
{
    std::map<std::string, long long> c;
    // A repeated name keeps the quantity of its last row.
    for (const FilaTotal& f : filas) c[f.nombre] = f.cantidad;
    return c;
}

// Table 1 (two Cafés and a Té) in two equal shares, paid either side of
// midnight: the products count once, on the day the last share was paid,
// and the lines' file shows each share's part of the prices, marked.
TEST_P(DetalleVentas, UnaCuotaACadaLadoDeMedianocheCuentaCadaProductoUnaVez)
{
    // The table's order: 2.50 + 2.50 + 1.75 = 6.75.
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('1', 'Café', 2.5), ('1', 'Café', 2.5), "
        "('1', 'Té', 1.75)");
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "1", *leer_cuenta_mesa(rutas.DB_PATH, "1"), 2, true, {}).ok);
    // Share 1 is paid 30 seconds before midnight and share 2 30 seconds after.
    for (const auto& [parte, momento] : {std::pair{1, "2026-03-14 23:59:30"}, std::pair{2, "2026-03-15 00:00:30"}}) {
        reloj.fijar(momento);
        // The account is read again for each share, after the previous one was paid.
        const CuentaMesa vista = *leer_cuenta_mesa(rutas.DB_PATH, "1");
        Venta v = venta_de_parte(vista, parte, "Efectivo", reloj.ahora(), "1");
        v.cuenta = "ana";
        ASSERT_TRUE(cobrar_parte(rutas.DB_PATH, "1", vista, parte, v).ok);
    }
    const Periodo dia_2{"2026-03-15", "2026-03-15"};
    const Periodo ambos{"2026-03-14", "2026-03-15"};
    using Cuenta = std::map<std::string, long long>;
    auto c = conectar(rutas);
    // On the 14th the products show quantity 0, because the first share alone does not count them.
    EXPECT_EQ(cantidades(leer_por_producto(*c, DIA)), (Cuenta{{"Café", 0}, {"Té", 0}}));
    EXPECT_EQ(cantidades(leer_por_producto(*c, dia_2)), (Cuenta{{"Café", 2}, {"Té", 1}}));
    EXPECT_EQ(cantidades(leer_por_producto(*c, ambos)), (Cuenta{{"Café", 2}, {"Té", 1}}));
    // Café and Té are both in Bebidas, so that category counts three.
    EXPECT_EQ(cantidades(reporte(ambos).por_categoria), (Cuenta{{"Bebidas", 3}}));
    // The catalogue counters grew only once: two Cafés and one Té.
    EXPECT_EQ(sql("SELECT ventas FROM productos WHERE nombre IN ('Café', 'Té') ORDER BY nombre"),
              (Filas{{2LL}, {1LL}}));

    // 6.75 in two shares: 3.38 and 3.37, each line's price shared to match.
    const ArchivosContador a = exportar_para_contador(*c, carpeta_reportes(rutas), ambos);
    const auto lineas = leer_csv(leer_archivo(a.lineas).substr(3));
    // The header and three lines for each share.
    ASSERT_EQ(lineas.size(), 7u);
    EXPECT_EQ(lineas[0].back(), "cuota");
    std::vector<std::string> precios, marcas;
    for (std::size_t i = 1; i < lineas.size(); ++i) {
        precios.push_back(lineas[i][3]);
        marcas.push_back(lineas[i][5]);
    }
    // Each Café, 2.50, halves to 1,25, and the Té's 1.75 splits into 0,88 and 0,87. Share 1 is
    // 1,25 + 1,25 + 0,88 = 3,38, and share 2 is 3,37.
    EXPECT_EQ(precios, (std::vector<std::string>{"1,25", "1,25", "0,88", "1,25", "1,25", "0,87"}));
    EXPECT_EQ(marcas, (std::vector<std::string>{"cuota 1 de 2", "cuota 1 de 2", "cuota 1 de 2", "cuota 2 de 2",
                                                "cuota 2 de 2", "cuota 2 de 2"}));
}

// Near the largest integer the average still rounds halves away from zero,
// and the period's sums refuse with a reason instead of wrapping round or
// losing cents.
TEST(LimitesVentas, ElTicketPromedioNoDesborda)
{
    struct Caso {
        long long tickets, total, promedio;
    };
    // 5 / 2 = 2.5 rounds to 3, 5 / 3 rounds to 2, and -6 / 4 = -1.5 rounds to -2. The largest long
    // long over 2 ends in .5 and must round up without overflowing.
    const Caso casos[] = {
        {2, std::numeric_limits<long long>::max(), 4'611'686'018'427'387'904},
        {3, std::numeric_limits<long long>::max() - 1, 3'074'457'345'618'258'602},
        {2, 5, 3},
        {3, 5, 2},
        {4, -6, -2},
    };
    for (const Caso& c : casos) {
        ReporteVentas r;
        r.tickets = c.tickets;
        r.total_centavos = c.total;
        EXPECT_EQ(r.ticket_promedio(), c.promedio) << c.total;
    }
}

TEST_P(DetalleVentas, LasSumasQueNoCabenSeRechazanConUnMotivo)
{
    sql("INSERT INTO pagos (id, tipo, monto, fecha) VALUES (1, 'Efectivo', 1.0, '2026-03-14 10:00:00'), "
        "(2, 'Efectivo', 1.0, '2026-03-14 10:05:00')");
    // Two sales of 5e18 cents each: their sum, 1e19, is beyond the largest long long.
    sql("INSERT INTO ventas (numero, pago_id, cuenta, mesa, cliente, descuento, subtotal_centavos, total_centavos, "
        "metodo, fecha) VALUES (1, 1, 'ana', NULL, '', 0, 5000000000000000000, 5000000000000000000, 'Efectivo', "
        "'2026-03-14 10:00:00'), (2, 2, 'ana', NULL, '', 0, 5000000000000000000, 5000000000000000000, 'Efectivo', "
        "'2026-03-14 10:05:00')");
    // Both the whole report and the hourly breakdown must refuse the sums.
    for (const std::function<void()>& leer :
         std::vector<std::function<void()>>{[&] { reporte(); }, [&] { leer_por_hora(*conectar(rutas), DIA); }}) {
        try {
            leer();
            // Reached only if the sums were read without an exception.
            ADD_FAILURE() << "sumas leídas";
        } catch (const std::overflow_error& e) {
            EXPECT_STREQ(e.what(), SUMAS_DESBORDADAS);
        }
    }

    // The day's cash: two payments of 5e16 (recorded by an earlier version)
    // pass the largest count of cents, so the closing refuses the day
    // instead of a total that lost its cents.
    sql("INSERT INTO pagos (id, tipo, monto, fecha) VALUES (3, 'Efectivo', 5e16, '2026-03-13 10:00:00'), "
        "(4, 'Efectivo', 5e16, '2026-03-13 11:00:00'), (5, 'Efectivo', 9999999999999.99, '2026-03-12 11:00:00')");
    // The day's totals come back as not finite rather than rounded.
    EXPECT_FALSE(totales_finitos(obtener_datos_dia(rutas, "2026-03-13")));
    // The largest sale the program records closes to the cent.
    EXPECT_EQ(obtener_datos_dia(rutas, "2026-03-12").total, 9999999999999.99);
}

TEST(PeriodoVentas, RechazaHastaAntesDeDesdeYAvisaDeUnPeriodoLargo)
{
    EXPECT_EQ(periodo_invalido({"2026-03-14", "2026-03-13"}),
              "La fecha «Hasta» no puede ser anterior a la fecha «Desde».");
    EXPECT_FALSE(periodo_invalido({"2026-03-14", "2026-03-14"}));
    // 30 February does not exist, so the period is rejected.
    EXPECT_TRUE(periodo_invalido({"2026-02-30", "2026-03-14"}));
    // Counting both ends, 2025-01-01 to 2026-01-01 is 366 days and not long; one day more is.
    EXPECT_FALSE(periodo_largo({"2025-01-01", "2026-01-01"}));  // 366 days
    EXPECT_TRUE(periodo_largo({"2025-01-01", "2026-01-02"}));
}

}  // namespace
