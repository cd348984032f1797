/*
 * Tests codificar_ticket, which turns a TicketImpresion and a PerfilImpresora into the raw ESC/POS
 * bytes for a receipt printer. One test compares the output for 48 and 32 columns with saved
 * files, and on a mismatch it prints a hex window around the first differing byte. The other runs
 * six ticket variants through three widths and three cut modes, decodes the bytes with
 * decodificar_escpos, and checks the result. It expects one initialisation at byte 0, one
 * code-table choice, no line wider than the paper, and a bold, double-height total. It also
 * expects the drawer to open only for cash and the cut or feed to come last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "core/impresion/ticket_impresora.h"
#include "soporte/decodificador_escpos.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The build may say where the data is; otherwise it sits beside this file.
fs::path carpeta_datos()
{
#ifdef CAFETERIA_DATOS_PRUEBA
    return CAFETERIA_DATOS_PRUEBA;
#else
    // __FILE__ sits in tests/core, so two parent_path calls reach tests and the data is read from
    // tests/datos.
    return fs::path(__FILE__).parent_path().parent_path() / "datos";
#endif
}

TicketImpresion ticket_de_prueba()
{
    // The amounts agree with each other: 250 + 1200 + 180 + 370 = 2000, 10% off is 200, and the
    // total is 1800.
    TicketImpresion t;
    t.encabezado = {"Café Aroma"};
    t.lineas = {
        {"Café con leche", 250},
        {"Sándwich de jamón crudo, rúcula y tomate", 1200},
        {"Té verde", 180},
        {"Medialunas (3)", 370},
    };
    t.subtotal = 2000;
    t.descuento_porcentaje = 10;
    t.descuento = 200;
    t.total = 1800;
    t.metodo = "Efectivo";
    t.observacion = "Sin azúcar en el café; la torta de cumpleaños sale al final con una vela.";
    t.cliente_o_mesa = "Mesa 5";
    t.fecha_hora = "14/03/2026 21:05";
    t.numero = 154;
    return t;
}

std::string leer(const fs::path& ruta)
{
    // The file is read in binary mode so no byte is altered. A file that cannot be opened is
    // reported and yields an empty string, which then fails the comparison.
    std::ifstream f(ruta, std::ios::binary);
    if (!f) ADD_FAILURE() << "no se puede leer " << ruta;
    return {std::istreambuf_iterator<char>(f), {}};
}

// Sixteen bytes a row, from a row before the first difference to a row
// after it, of both sides.
std::string diferencia_hex(const std::string& esperado, const std::string& obtenido)
{
    // primera is the first index where the two strings differ, or the shorter length when one is a
    // prefix of the other.
    std::size_t primera = 0;
    while (primera < esperado.size() && primera < obtenido.size() && esperado[primera] == obtenido[primera]) ++primera;
    // desde is the start of the row holding primera, moved back one row and clamped at 0. For
    // primera 40 the row starts at 32, so desde is 16; for primera 5 the row starts at 0, so desde
    // is 0.
    const std::size_t desde = primera / 16 * 16 - std::min<std::size_t>(primera / 16 * 16, 16);
    std::ostringstream s;
    s << "tamaños " << esperado.size() << " y " << obtenido.size() << ", primera diferencia en el byte " << primera;
    // The same window is printed for both strings, so their rows line up offset for offset.
    for (const auto& [nombre, bytes] : {std::pair{"\nesperado", &esperado}, std::pair{"\nobtenido", &obtenido}}) {
        s << nombre;
        // At most three rows (48 bytes) are printed: the row before, the differing row and the row
        // after, stopping at the string's end.
        for (std::size_t fila = desde; fila < std::min(bytes->size(), desde + 48); fila += 16) {
            char rotulo[24];
            // Each row opens with its offset as six hex digits.
            std::snprintf(rotulo, sizeof rotulo, "\n%06zx ", fila);
            s << rotulo;
            for (std::size_t k = fila; k < std::min(bytes->size(), fila + 16); ++k) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>((*bytes)[k]));
                s << hex;
            }
        }
    }
    return s.str();
}

}  // namespace

// To rewrite the files after a deliberate change of layout, run this test
// once with CAFETERIA_REESCRIBIR_DATOS set, and read the new bytes through.
TEST(Escpos, TicketIgualByteAByteAlArchivoGuardado)
{
    // Each width is compared with its own file, ticket_48.bin or ticket_32.bin.
    for (int columnas : {48, 32}) {
        PerfilImpresora perfil;
        perfil.columnas = columnas;
        const std::string obtenido = codificar_ticket(ticket_de_prueba(), perfil);
        const fs::path ruta = carpeta_datos() / ("ticket_" + std::to_string(columnas) + ".bin");
        // With the variable set, the file is rewritten from the current output before it is read,
        // so the comparison cannot fail in that run.
        if (std::getenv("CAFETERIA_REESCRIBIR_DATOS")) std::ofstream(ruta, std::ios::binary) << obtenido;
        const std::string esperado = leer(ruta);
        // The strings are compared with ==, so a failure prints only the hex window, not two whole
        // binary strings.
        EXPECT_TRUE(obtenido == esperado) << ruta << ": " << diferencia_hex(esperado, obtenido);
    }
}

TEST(Escpos, TicketCabeEnElPapelYSoloElEfectivoAbreElCajon)
{
    struct Caso {
        const char* nombre;
        // preparar edits the default ticket and profile for one case before the ticket is encoded.
        std::function<void(TicketImpresion&, PerfilImpresora&)> preparar;
        bool abre_cajon;
    };
    const Caso casos[] = {
        {"efectivo con cajón", [](TicketImpresion&, PerfilImpresora&) {}, true},
        {"efectivo sin cajón", [](TicketImpresion&, PerfilImpresora& p) { p.cajon = false; }, false},
        {"tarjeta", [](TicketImpresion& t, PerfilImpresora&) { t.metodo = "Tarjeta"; }, false},
        {"precuenta",
         [](TicketImpresion& t, PerfilImpresora&) {
             t.es_precuenta = true;
             // A pre-bill carries no number, so the numbered ticket line must be absent.
             t.numero.reset();
         },
         false},
        // A reprint must not give a second chance to open the drawer.
        {"copia", [](TicketImpresion& t, PerfilImpresora&) { t.es_copia = true; }, false},
        {"órdenes en lo que escribe el usuario",
         [](TicketImpresion& t, PerfilImpresora&) {
             t.metodo = "Transferencia";
             // User fields carry ESC, GS, NUL, C1 and other control bytes, and the method is not
             // cash. None of them may turn into a drawer or cut command.
             t.lineas.push_back({"Té\x1Bp\x00\x19\xFA"s, 100});
             t.observacion =
                 "\x1D"
                 "V\x41\x00"
                 "\x1B@ fin"s;
             t.cliente_o_mesa = "\x1Bi\x1Bm";
         },
         false},
    };
    // The loops give 6 cases × 3 widths × 3 cut modes. SCOPED_TRACE names each run, so a failure
    // says which one it was.
    for (const Caso& c : casos)
        for (int columnas : {32, 42, 48})
            for (auto corte :
                 {PerfilImpresora::Corte::total, PerfilImpresora::Corte::parcial, PerfilImpresora::Corte::ninguno}) {
                SCOPED_TRACE(std::string(c.nombre) + ", " + std::to_string(columnas) + " columnas, corte "
                             + std::to_string(static_cast<int>(corte)));
                TicketImpresion t = ticket_de_prueba();
                PerfilImpresora p;
                p.columnas = columnas;
                p.corte = corte;
                // 42 columns pairs with CP858 and the other widths with CP850. The table event's
                // value is then expected to be 19 or 2 respectively.
                p.tabla = columnas == 42 ? TablaCodigos::cp858 : TablaCodigos::cp850;
                c.preparar(t, p);
                const std::string bytes = codificar_ticket(t, p);

                Impresion i;
                // Decoding must succeed before any event can be inspected, so a failure stops this
                // run.
                ASSERT_NO_THROW(i = decodificar_escpos(bytes));
                ASSERT_FALSE(i.eventos.empty());
                EXPECT_EQ(i.eventos.front().tipo, TipoEvento::inicio);
                // Initialisation must come first, at byte 0, and happen exactly once.
                EXPECT_EQ(i.eventos.front().posicion, 0u);
                EXPECT_EQ(i.cuantos(TipoEvento::inicio), 1u);
                // The decoder already refuses a high byte before the table.
                ASSERT_EQ(i.cuantos(TipoEvento::tabla), 1u);
                EXPECT_EQ(i.primero(TipoEvento::tabla)->valor, columnas == 42 ? 19 : 2);
                // Every printed line must fit the paper width.
                for (const LineaImpresa& l : i.lineas)
                    EXPECT_LE(l.columnas(), static_cast<std::size_t>(columnas)) << l.texto;

                const auto total = std::find_if(i.lineas.begin(), i.lineas.end(),
                                                [](const LineaImpresa& l) { return l.texto.starts_with("TOTAL "); });
                ASSERT_NE(total, i.lineas.end());
                // The TOTAL line must be double height and bold.
                EXPECT_EQ(total->alto, 2);
                EXPECT_TRUE(total->negrita);
                EXPECT_NE(i.linea(t.es_precuenta ? "PRECUENTA" : "TICKET"), nullptr);
                // COPIA appears exactly when es_copia is set. The numbered line appears whenever
                // the ticket is not a pre-bill.
                EXPECT_EQ(i.linea("COPIA") != nullptr, t.es_copia);
                EXPECT_EQ(i.linea("Ticket N\xA7 154") != nullptr, !t.es_precuenta);

                // The drawer opens once, and only for cash with cajon left on. The no-drawer,
                // card, pre-bill, copy and transfer cases all expect no opening.
                EXPECT_EQ(i.cuantos(TipoEvento::cajon), c.abre_cajon ? 1u : 0u);
                const EventoImpresora& ultimo = i.eventos.back();
                // The last event ends at the last byte and comes after the last text line, so
                // nothing is printed after the cut or feed.
                EXPECT_EQ(ultimo.fin, bytes.size());
                EXPECT_GT(ultimo.posicion, i.lineas.back().posicion);
                EXPECT_EQ(i.cuantos(TipoEvento::corte_total), corte == PerfilImpresora::Corte::total ? 1u : 0u);
                EXPECT_EQ(i.cuantos(TipoEvento::corte_parcial), corte == PerfilImpresora::Corte::parcial ? 1u : 0u);
                switch (corte) {
                case PerfilImpresora::Corte::total: EXPECT_EQ(ultimo.tipo, TipoEvento::corte_total); break;
                case PerfilImpresora::Corte::parcial: EXPECT_EQ(ultimo.tipo, TipoEvento::corte_parcial); break;
                // With no cut, the last event is a paper feed.
                case PerfilImpresora::Corte::ninguno: EXPECT_EQ(ultimo.tipo, TipoEvento::avance); break;
                }
            }
}
