/*
 * Tests the order document, pre-bill or ticket: the file name built from type, cleaned client and
 * timestamp, the page layout from disenar_documento_pedido, and the PDF that
 * escribir_documento_pedido writes, read back with the support reader. Layout tests pin exact
 * coordinates on a Letter page, where product rows step down 20 points and page breaks follow
 * fixed limits. Written-file tests check that the PDF agrees with the layout and that failures
 * report their cause.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/documentos/documento_pedido.h"
#include "soporte/entorno.h"
#include "soporte/lector_pdf.h"

namespace fs = std::filesystem;

namespace {

using Textos = std::vector<TextoColocado>;
const auto H = Letra::Helvetica;
const auto N = Letra::HelveticaNegrita;

// A fixed moment keeps file names and the printed date the same on every run.
std::tm momento_fijo() { return RelojFijo("2026-03-14 21:05:09").ahora(); }

// A pre-bill for a table client with products P1, P2, and so on, at 1.00 each.
DatosDocumento precuenta(int lineas = 0)
{
    DatosDocumento d;
    d.es_precuenta = true;
    d.cliente = "Mesa 5";
    for (int i = 1; i <= lineas; ++i) d.lineas.push_back({"P" + std::to_string(i), 1.0});
    return d;
}

// The same lines as a pre-bill, but a ticket with a payment method.
DatosDocumento ticket(int lineas = 0)
{
    DatosDocumento d = precuenta(lineas);
    d.es_precuenta = false;
    d.metodo_pago = "Efectivo";
    return d;
}

// Where a text is: its page and its y. Fails the test when it is missing.
struct Lugar {
    std::size_t pagina = 0;
    double y = 0;
    bool operator==(const Lugar&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Lugar& l) { return os << "pagina " << l.pagina << ", y " << l.y; }

// Returns the first text equal to texto, page by page; a miss also records a test failure and
// returns page 0, y 0.
Lugar lugar(const Diseno& d, const std::string& texto)
{
    for (std::size_t p = 0; p < d.paginas.size(); ++p)
        for (const TextoColocado& t : d.paginas[p].textos)
            if (t.texto == texto) return {p, t.y};
    ADD_FAILURE() << "no está el texto " << texto;
    return {};
}

// True when any text on any page starts with principio.
bool contiene(const Diseno& d, const std::string& principio)
{
    for (const PaginaDiseno& p : d.paginas)
        for (const TextoColocado& t : p.textos)
            if (t.texto.rfind(principio, 0) == 0) return true;
    return false;
}

TEST(NombreDocumento, LimpiezaDelCliente)
{
    // Letters of any script, digits, underscores and blanks stay, with blanks turned into
    // underscores; other symbols, hyphens, tabs and emoji go, and a blank left at the end after
    // removal is dropped while one at the front stays.
    const struct {
        std::string cliente;
        std::string limpio;
    } casos[] = {
        {"Mesa 5", "Mesa_5"},
        {"José Pérez", "José_Pérez"},
        {"A/B #2", "AB_2"},
        {"#/!?", ""},
        {"# Barra", "_Barra"},  // the space left at the front stays
        {"Barra #", "Barra"},   // the one left at the end goes
        {"Niño ½ 李 Ωμέγα", "Niño_½_李_Ωμέγα"},
        {"a_b-c\td🧾", "a_bcd"},
    };
    for (const auto& caso : casos) EXPECT_EQ(limpiar_cliente(caso.cliente), caso.limpio) << caso.cliente;
}

TEST(NombreDocumento, ClienteLargoSeCortaPorCaracteresYPorBytes)
{
    // The name is cut to 100 characters and also by bytes: 66 three-byte characters make 198
    // bytes, and a 67th would make 201.
    EXPECT_EQ(limpiar_cliente(std::string(150, 'n')), std::string(100, 'n'));
    std::string largo;
    for (int i = 0; i < 150; ++i) largo += "李";
    EXPECT_EQ(limpiar_cliente(largo), largo.substr(0, 198));  // 66 characters of 3 bytes

    // A space at the cut is a trailing space too.
    EXPECT_EQ(limpiar_cliente(std::string(99, 'a') + " xyz"), std::string(99, 'a'));
}

TEST(NombreDocumento, TipoClienteYSello)
{
    DatosDocumento d = precuenta();
    // Type, cleaned client and timestamp, with dashes in the time, joined by underscores.
    EXPECT_EQ(nombre_archivo_documento(d, momento_fijo()), "PRECUENTA_Mesa_5_2026-03-14_21-05-09.pdf");
    d = ticket();
    d.cliente = "#!";
    // A client that cleans to nothing leaves two underscores in a row.
    EXPECT_EQ(nombre_archivo_documento(d, momento_fijo()), "TICKET__2026-03-14_21-05-09.pdf");
}

TEST(DisenoDocumento, PrecuentaCompleta)
{
    DatosDocumento d = precuenta();
    d.cliente = "José Pérez";
    d.lineas = {{"Café", 2.5}, {"Té", 3.2}, {"Agua", 1.1}};
    d.descuento = 10;
    d.observacion = "Sin azúcar\n\nPara llevar";
    // 10% of 6.80 is 0.68, leaving 6.12; each observation line, the blank one included, gets its
    // own text 15 points lower at size 11.
    const Diseno diseno = disenar_documento_pedido(d, momento_fijo());
    EXPECT_EQ(diseno.tamano, TamanoPagina::Carta);
    ASSERT_EQ(diseno.paginas.size(), 1u);
    EXPECT_EQ(diseno.paginas[0].textos, (Textos{
                                            {"PRECUENTA", 200, 750, N, 16},
                                            {"Cliente / Mesa: José Pérez", 50, 710, H, 12},
                                            {"Fecha: 14/03/2026 21:05", 50, 690, H, 12},
                                            {"Productos:", 50, 650, H, 12},
                                            {"Café  -  $2.50", 60, 630, H, 12},
                                            {"Té  -  $3.20", 60, 610, H, 12},
                                            {"Agua  -  $1.10", 60, 590, H, 12},
                                            {"Subtotal: $6.80", 50, 560, H, 12},
                                            {"Descuento (10%): -$0.68", 50, 540, H, 12},
                                            {"TOTAL: $6.12", 50, 520, N, 12},
                                            {"*** DOCUMENTO NO VÁLIDO COMO FACTURA ***", 50, 490, N, 12},
                                            {"Observación:", 50, 460, N, 12},
                                            {"Sin azúcar", 60, 440, H, 11},
                                            {"", 60, 425, H, 11},
                                            {"Para llevar", 60, 410, H, 11},
                                        }));
    // No lines are drawn on this document.
    EXPECT_TRUE(diseno.paginas[0].lineas.empty());
}

TEST(DisenoDocumento, TicketLlevaElPagoYNoElAviso)
{
    DatosDocumento d = ticket();
    d.lineas = {{"Café", 2.5}};
    const Diseno diseno = disenar_documento_pedido(d, momento_fijo());
    // The payment line at 670 pushes Productos down from 650 to 630.
    EXPECT_EQ(lugar(diseno, "TICKET"), (Lugar{0, 750}));
    EXPECT_EQ(lugar(diseno, "Método de Pago: Efectivo"), (Lugar{0, 670}));
    EXPECT_EQ(lugar(diseno, "Productos:"), (Lugar{0, 630}));
    EXPECT_EQ(lugar(diseno, "Café  -  $2.50"), (Lugar{0, 610}));
    EXPECT_FALSE(contiene(diseno, "***"));

    // No method, or an empty one, gives no payment line.
    for (const std::optional<std::string>& metodo : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        d.metodo_pago = metodo;
        const Diseno sin_pago = disenar_documento_pedido(d, momento_fijo());
        EXPECT_FALSE(contiene(sin_pago, "Método"));
        // Without it the layout is the pre-bill's, with Productos back at 650.
        EXPECT_EQ(lugar(sin_pago, "Productos:"), (Lugar{0, 650}));
    }
}

TEST(DisenoDocumento, DescuentoCeroYCien)
{
    DatosDocumento d = ticket();
    d.lineas = {{"A", 2.5}, {"B", 3.2}, {"C", 1.1}};
    Diseno diseno = disenar_documento_pedido(d, momento_fijo());
    EXPECT_FALSE(contiene(diseno, "Descuento"));
    // With no discount line, TOTAL sits directly 20 points under Subtotal.
    EXPECT_EQ(lugar(diseno, "Subtotal: $6.80").y - 20, lugar(diseno, "TOTAL: $6.80").y);

    d.descuento = 100;
    diseno = disenar_documento_pedido(d, momento_fijo());
    // 100% takes off the whole subtotal, leaving 0.00.
    EXPECT_TRUE(contiene(diseno, "Descuento (100%): -$6.80"));
    EXPECT_TRUE(contiene(diseno, "TOTAL: $0.00"));
}

TEST(DisenoDocumento, RenglonesDeProductoPasanDePagina)
{
    // Pre-bill: 28 lines on the first page, the 29th at the top of the
    // second, and the summary after it.
    Diseno d = disenar_documento_pedido(precuenta(29), momento_fijo());
    ASSERT_EQ(d.paginas.size(), 2u);
    // Products run from 630 down to 90 in steps of 20: (630 - 90) / 20 + 1 = 28 on a pre-bill's
    // first page.
    EXPECT_EQ(lugar(d, "P28  -  $1.00"), (Lugar{0, 90}));
    EXPECT_EQ(lugar(d, "P29  -  $1.00"), (Lugar{1, 750}));
    // The summary follows 30 points below the last product, as on a single page.
    EXPECT_EQ(lugar(d, "Subtotal: $29.00"), (Lugar{1, 720}));
    // The header is not repeated.
    EXPECT_EQ(d.paginas[1].textos.front().texto, "P29  -  $1.00");

    // Ticket: 27 fit under the payment line; later pages take 34.
    d = disenar_documento_pedido(ticket(62), momento_fijo());
    ASSERT_EQ(d.paginas.size(), 3u);
    EXPECT_EQ(lugar(d, "P27  -  $1.00"), (Lugar{0, 90}));
    EXPECT_EQ(lugar(d, "P28  -  $1.00"), (Lugar{1, 750}));
    // Page 2 holds P28 to P61, from 750 down to 90: 34 lines.
    EXPECT_EQ(lugar(d, "P61  -  $1.00"), (Lugar{1, 90}));
    EXPECT_EQ(lugar(d, "P62  -  $1.00"), (Lugar{2, 750}));
}

TEST(DisenoDocumento, Observacion)
{
    DatosDocumento d = ticket(1);
    // An observation of only blanks prints no heading.
    d.observacion = "  \n\t ";
    EXPECT_FALSE(contiene(disenar_documento_pedido(d, momento_fijo()), "Observación"));

    // One product on a ticket: TOTAL at 560, the heading 30 lower.
    d.observacion = "uno\ndos\ntres";
    Diseno diseno = disenar_documento_pedido(d, momento_fijo());
    EXPECT_EQ(lugar(diseno, "Observación:"), (Lugar{0, 530}));
    // The first text line is 20 under the heading, the rest 15 apart.
    EXPECT_EQ(lugar(diseno, "uno"), (Lugar{0, 510}));
    EXPECT_EQ(lugar(diseno, "dos"), (Lugar{0, 495}));
    EXPECT_EQ(lugar(diseno, "tres"), (Lugar{0, 480}));

    // Heading with less than 120 below it starts a new page.
    d = precuenta(24);
    d.observacion = "nota";
    diseno = disenar_documento_pedido(d, momento_fijo());
    // With 24 products the last is at 170, Subtotal 140, TOTAL 120 and the notice 30 lower at 90,
    // leaving under 120 for the heading.
    EXPECT_EQ(lugar(diseno, "*** DOCUMENTO NO VÁLIDO COMO FACTURA ***"), (Lugar{0, 90}));
    EXPECT_EQ(lugar(diseno, "Observación:"), (Lugar{1, 750}));

    // Lines go down to 90 and go on at the top of the next page, 45 to a
    // page, in Helvetica 11.
    d = ticket(20);
    d.observacion.clear();
    for (int i = 1; i <= 50; ++i) d.observacion += (i > 1 ? "\nL" : "L") + std::to_string(i);
    diseno = disenar_documento_pedido(d, momento_fijo());
    ASSERT_EQ(diseno.paginas.size(), 3u);
    // 20 products on a ticket end at 230; Subtotal 200, TOTAL 180, heading 150, then L1 at 130, L2
    // 115, L3 100 and L4 85.
    EXPECT_EQ(lugar(diseno, "Observación:"), (Lugar{0, 150}));
    EXPECT_EQ(lugar(diseno, "L4"), (Lugar{0, 85}));
    EXPECT_EQ(lugar(diseno, "L5"), (Lugar{1, 750}));
    // From 750 down to 90 in steps of 15 holds 45 lines, L5 to L49.
    EXPECT_EQ(lugar(diseno, "L49"), (Lugar{1, 90}));
    EXPECT_EQ(lugar(diseno, "L50"), (Lugar{2, 750}));
    // Continued observation lines keep size 11.
    EXPECT_EQ(diseno.paginas[2].textos[0].tamano, 11);
}

// Fixture that writes into the temporary folders of BaseTemporal at the fixture clock's time.
class DocumentoEscrito : public BaseTemporal {
protected:
    std::string escribir(const DatosDocumento& d) { return escribir_documento_pedido(rutas, d, reloj.ahora()); }
};

TEST_F(DocumentoEscrito, TicketEnSuCarpetaConTextosPosicionesYFuentes)
{
    DatosDocumento d = ticket();
    d.cliente = "José Pérez";
    d.lineas = {{"Café", 2.5}, {"Té", 3.2}};
    d.descuento = 10;
    const std::string ruta = escribir(d);
    // Tickets go to TICKETS_DIR under the name nombre_archivo_documento builds.
    EXPECT_EQ(ruta, (fs::path(rutas.TICKETS_DIR) / "TICKET_José_Pérez_2026-03-14_21-05-09.pdf").string());

    const PdfLeido leido = leer_pdf(ruta);
    ASSERT_EQ(leido.paginas.size(), 1u);
    const PaginaLeida& p = leido.paginas[0];
    // 612 by 792 points is a Letter page.
    EXPECT_NEAR(p.ancho, 612, 0.01);
    EXPECT_NEAR(p.alto, 792, 0.01);
    EXPECT_EQ(renglon(p, 750), "TICKET");
    const PalabraLeida tipo = palabra(p, "TICKET");
    EXPECT_NEAR(tipo.x, 200, 0.05);
    EXPECT_EQ(tipo.fuente, "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(tipo.tamano, 16);
    EXPECT_EQ(renglon(p, 710), "Cliente / Mesa: José Pérez");
    EXPECT_EQ(renglon(p, 690), "Fecha: 14/03/2026 21:05");
    EXPECT_EQ(renglon(p, 670), "Método de Pago: Efectivo");
    EXPECT_EQ(renglon(p, 630), "Productos:");
    // The reader joins words with single spaces, so the laid-out double spaces around the dash
    // read as one.
    EXPECT_EQ(renglon(p, 610), "Café - $2.50");
    EXPECT_NEAR(palabra(p, "Café").x, 60, 0.05);
    EXPECT_EQ(renglon(p, 560), "Subtotal: $5.70");
    EXPECT_EQ(renglon(p, 540), "Descuento (10%): -$0.57");
    EXPECT_EQ(renglon(p, 520), "TOTAL: $5.13");
    EXPECT_EQ(palabra(p, "TOTAL:").fuente, "Helvetica-Bold");
    EXPECT_EQ(palabra(p, "Subtotal:").fuente, "Helvetica");
    EXPECT_EQ(p.palabras.size(), 27u);  // nothing else on the page
    // Two fonts, Helvetica and its bold, neither embedded in the file.
    ASSERT_EQ(leido.fuentes.size(), 2u);
    for (const FuenteLeida& f : leido.fuentes) EXPECT_FALSE(f.incrustada) << f.nombre;
}

TEST_F(DocumentoEscrito, PrecuentaDeVariasPaginas)
{
    DatosDocumento d = precuenta(29);
    d.observacion = "Sin hielo";
    const std::string ruta = escribir(d);
    // Pre-bills go to PRECUENTAS_DIR.
    EXPECT_EQ(fs::path(ruta).parent_path(), fs::path(rutas.PRECUENTAS_DIR));
    const PdfLeido leido = leer_pdf(ruta);
    ASSERT_EQ(leido.paginas.size(), 2u);
    EXPECT_EQ(renglon(leido.paginas[0], 90), "P28 - $1.00");
    EXPECT_EQ(renglon(leido.paginas[1], 750), "P29 - $1.00");
    EXPECT_EQ(renglon(leido.paginas[1], 720), "Subtotal: $29.00");
    EXPECT_EQ(renglon(leido.paginas[1], 700), "TOTAL: $29.00");
    EXPECT_EQ(renglon(leido.paginas[1], 670), "*** DOCUMENTO NO VÁLIDO COMO FACTURA ***");
    EXPECT_EQ(renglon(leido.paginas[1], 640), "Observación:");
    const PalabraLeida nota = palabra(leido.paginas[1], "hielo");
    // Baseline 620, 20 points under the heading at 640.
    EXPECT_NEAR(nota.base, 620, 0.05);
    EXPECT_DOUBLE_EQ(nota.tamano, 11);
}

// Where a line of text lies in the written file: the page and the baseline
// of the words that read as it.
Lugar lugar_leido(const PdfLeido& leido, const std::string& texto)
{
    for (std::size_t p = 0; p < leido.paginas.size(); ++p)
        for (const PalabraLeida& w : leido.paginas[p].palabras)
            if (renglon(leido.paginas[p], w.base) == texto) return {p, std::round(w.base)};
    ADD_FAILURE() << "no está el renglón " << texto;
    return {};
}

// A summary after a full page keeps every line that the page holds whole,
// down to y 10; only the pre-bill notice at -10 goes to a new page.
TEST_F(DocumentoEscrito, ResumenSoloPasaDePaginaLoQueNoCabeEntero)
{
    const std::string AVISO = "*** DOCUMENTO NO VÁLIDO COMO FACTURA ***";
    // Each case lists texts with their expected page and baseline. 27 ticket lines end at 90, so
    // the summary goes 60, 40, 20; 28 pre-bill lines also end at 90 and the notice lands at 10;
    // with a 5% discount the notice would be at -10 and moves to page 2, while 28 less 1.40 is
    // 26.60.
    const struct {
        DatosDocumento datos;
        int descuento;
        std::vector<std::pair<std::string, Lugar>> lugares;
        std::size_t paginas;
    } casos[] = {
        {ticket(27),
         10,
         {{"Subtotal: $27.00", {0, 60}}, {"Descuento (10%): -$2.70", {0, 40}}, {"TOTAL: $24.30", {0, 20}}},
         1},
        {precuenta(28), 0, {{"Subtotal: $28.00", {0, 60}}, {"TOTAL: $28.00", {0, 40}}, {AVISO, {0, 10}}}, 1},
        {precuenta(27), 10, {{"Subtotal: $27.00", {0, 80}}, {"TOTAL: $24.30", {0, 40}}, {AVISO, {0, 10}}}, 1},
        {precuenta(28), 5, {{"Descuento (5%): -$1.40", {0, 40}}, {"TOTAL: $26.60", {0, 20}}, {AVISO, {1, 750}}}, 2},
    };
    for (const auto& caso : casos) {
        DatosDocumento d = caso.datos;
        d.descuento = caso.descuento;
        SCOPED_TRACE(std::to_string(d.lineas.size()) + " renglones, descuento " + std::to_string(d.descuento));
        const PdfLeido leido = leer_pdf(escribir(d));
        ASSERT_EQ(leido.paginas.size(), caso.paginas);
        for (const auto& [texto, donde] : caso.lugares) EXPECT_EQ(lugar_leido(leido, texto), donde) << texto;
        for (const PaginaLeida& p : leido.paginas)
            for (const PalabraLeida& w : p.palabras) EXPECT_GE(w.base - 0.207 * w.tamano, 0) << w.texto;
    }

    // An observation after the notice at 10 starts the next page.
    DatosDocumento d = precuenta(28);
    d.observacion = "Sin hielo";
    const PdfLeido leido = leer_pdf(escribir(d));
    EXPECT_EQ(lugar_leido(leido, AVISO), (Lugar{0, 10}));
    EXPECT_EQ(lugar_leido(leido, "Observación:"), (Lugar{1, 750}));
    EXPECT_EQ(lugar_leido(leido, "Sin hielo"), (Lugar{1, 730}));
}

TEST_F(DocumentoEscrito, MismoNombreEnElMismoSegundoReemplaza)
{
    DatosDocumento d = precuenta();
    d.lineas = {{"Primero", 1}};
    const std::string primera = escribir(d);
    d.lineas = {{"Segundo", 2}};
    // Same type, client and second give the same path, and the second write replaces the first
    // file.
    EXPECT_EQ(escribir(d), primera);
    // Only one file remains in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(rutas.PRECUENTAS_DIR), fs::directory_iterator{}), 1);
    // Its content is the second order's.
    EXPECT_EQ(renglon(leer_pdf(primera).paginas.at(0), 630), "Segundo - $2.00");
}

TEST_F(DocumentoEscrito, ClienteFueraDeLasFuentesOMuyLargo)
{
    DatosDocumento d = ticket(1);
    d.cliente = "Mesa 🧾 李";
    std::string ruta = escribir(d);
    // The emoji is dropped from the file name, leaving two underscores, while the CJK letter
    // stays.
    EXPECT_EQ(fs::path(ruta).filename().string(), "TICKET_Mesa__李_2026-03-14_21-05-09.pdf");
    // Characters the font cannot show print as question marks in the document.
    EXPECT_EQ(renglon(leer_pdf(ruta).paginas.at(0), 710), "Cliente / Mesa: Mesa ? ?");

    // A name far longer than a file name may be: the file name takes its
    // first 100 characters, the document the whole name.
    d.cliente = "Cliente " + std::string(400, 'n');
    ruta = escribir(d);
    // The cleaned name is cut at 100 characters: "Cliente_" is 8 and 92 n follow.
    EXPECT_EQ(fs::path(ruta).filename().string(),
              "TICKET_Cliente_" + std::string(92, 'n') + "_2026-03-14_21-05-09.pdf");
    const Diseno diseno = disenar_documento_pedido(d, reloj.ahora());
    // The document's second text still carries the whole uncut name.
    EXPECT_EQ(diseno.paginas[0].textos[1].texto, "Cliente / Mesa: " + d.cliente);

    // Three-byte letters: the name still fits the file system.
    d.cliente.clear();
    for (int i = 0; i < 150; ++i) d.cliente += "李";
    // 150 three-byte letters still make a file name that can be created once cut.
    EXPECT_TRUE(fs::exists(escribir(d)));
    EXPECT_EQ(renglon(leer_pdf(ruta).paginas.at(0), 690), "Fecha: 14/03/2026 21:05");
}

TEST_F(DocumentoEscrito, FallosConMotivo)
{
    DatosDocumento d = precuenta(1);
    // A plain file where the folder should be makes creating the folder fail.
    std::ofstream(rutas.PRECUENTAS_DIR) << "x";
    try {
        escribir(d);
        FAIL() << "la carpeta no se podía crear";
    } catch (const std::exception& e) {
        // The message starts with the folder path, followed by a reason.
        EXPECT_EQ(std::string(e.what()).rfind("No se pudo crear la carpeta " + rutas.PRECUENTAS_DIR + ": ", 0), 0u)
            << e.what();
    }

    d = ticket(1);
    // A folder at the exact target path makes the write fail with its own message.
    const std::string destino = (fs::path(rutas.TICKETS_DIR) / nombre_archivo_documento(d, reloj.ahora())).string();
    fs::create_directories(destino);
    try {
        escribir(d);
        FAIL() << "el archivo no se podía escribir";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo guardar el archivo " + destino + ": existe una carpeta con ese nombre");
    }
}

}  // namespace
