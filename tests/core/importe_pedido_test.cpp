// One amount per order: the screen, the PDF ticket and pre-bill, the
// receipt printer and the stored sale show the same cents.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/comun/centavos.h"
#include "core/documentos/documento_pedido.h"
#include "core/impresion/ticket_de_pedido.h"
#include "core/venta/detalle_venta.h"
#include "core/venta/pedido.h"
#include "core/venta/venta.h"
#include "soporte/entorno.h"

namespace {

std::tm momento() { return RelojFijo("2026-03-14 10:00:00").ahora(); }

DatosDocumento documento(const std::vector<LineaPedido>& lineas, int descuento)
{
    DatosDocumento d;
    d.cliente = "Ana";
    d.descuento = descuento;
    d.metodo_pago = "Efectivo";
    for (const LineaPedido& l : lineas) d.lineas.push_back({l.name, l.price});
    return d;
}

std::string texto_que_empieza(const Diseno& diseno, const std::string& inicio)
{
    for (const PaginaDiseno& p : diseno.paginas)
        for (const TextoColocado& t : p.textos)
            if (t.texto.starts_with(inicio)) return t.texto;
    return {};
}

// What each place shows for the order, next to what the sale records.
struct Importes {
    long long registrado;
    std::string pantalla;
    std::string pdf;
    long long recibo;
    std::string bytes_recibo;
};

Importes importes(const std::vector<LineaPedido>& lineas, int descuento)
{
    const Venta venta = armar_venta(lineas, descuento, "Efectivo", momento(), std::nullopt);
    const DatosDocumento datos = documento(lineas, descuento);
    const TicketImpresion recibo = ticket_de_pedido(datos, momento(), "Café");
    return {detallar_venta(venta).total_centavos, texto_total(subtotal_de(lineas), descuento),
            texto_que_empieza(disenar_documento_pedido(datos, momento()), "TOTAL: "), recibo.total,
            codificar_ticket(recibo, PerfilImpresora{})};
}

// Every price from 0.05 to 9.00 in steps of 0.05 (as typed, so 1.10 is the
// double nearest 1.1), alone and twice, at every discount from 0 to 100.
// Among them 3.50 at 15 % (2.975 recorded as 2.98) and 1.10 at 5 %
// (1.045 shown as 1.04).
TEST(ImportePedido, CadaLugarMuestraElTotalRegistradoEnTodaLaGrilla)
{
    int distintos = 0;
    for (int cinco = 1; cinco <= 180; ++cinco) {
        const double precio = (cinco * 5) / 100.0;
        for (const std::vector<LineaPedido>& lineas :
             {std::vector<LineaPedido>{{"A", precio}}, std::vector<LineaPedido>{{"A", precio}, {"B", precio}}}) {
            for (int descuento = 0; descuento <= 100; ++descuento) {
                const Importes i = importes(lineas, descuento);
                const std::string total = texto_centavos(i.registrado);
                const bool iguales =
                    i.recibo == i.registrado && i.pantalla == "Total: $" + total && i.pdf == "TOTAL: $" + total
                    && i.bytes_recibo.find("$" + total, i.bytes_recibo.find("TOTAL")) != std::string::npos;
                if (!iguales && ++distintos <= 5)
                    ADD_FAILURE() << lineas.size() << " x " << precio << " al " << descuento << "%: registrado "
                                  << total << ", pantalla " << i.pantalla << ", PDF " << i.pdf << ", recibo "
                                  << texto_centavos(i.recibo);
            }
        }
    }
    EXPECT_EQ(distintos, 0);
    const Importes caso = importes({{"Café", 3.50}}, 15);
    EXPECT_EQ(caso.registrado, 298);
    EXPECT_EQ(caso.recibo, 298);
    EXPECT_EQ(importes({{"Agua", 1.10}}, 5).pdf, "TOTAL: $1.04");
}

// The discount shown is what lies between the subtotal and the total, so
// the three lines of the documents add up; without a discount it is zero,
// also for prices finer than a cent.
TEST(ImportePedido, ElDescuentoEsLoQueVaDelSubtotalAlTotal)
{
    struct Caso {
        std::vector<LineaPedido> lineas;
        int descuento;
        long long subtotal, descuento_centavos, total;
    };
    const Caso casos[] = {
        {{{"Alfajor", 2.675}, {"Alfajor", 2.675}}, 0, 535, 0, 535},
        {{{"Caramelo", 0.125}, {"Caramelo", 0.125}}, 0, 25, 0, 25},
        {{{"Café", 3.50}}, 15, 350, 52, 298},
        {{{"Agua", 1.10}}, 5, 110, 6, 104},
        {{{"Té", 2.00}}, 100, 200, 200, 0},
    };
    for (const Caso& c : casos) {
        const TicketImpresion recibo = ticket_de_pedido(documento(c.lineas, c.descuento), momento(), "Café");
        const DetalleVenta d = detallar_venta(armar_venta(c.lineas, c.descuento, "Efectivo", momento(), std::nullopt));
        EXPECT_EQ(recibo.subtotal, c.subtotal) << c.lineas[0].price;
        EXPECT_EQ(recibo.descuento, c.descuento_centavos) << c.lineas[0].price;
        EXPECT_EQ(recibo.total, c.total) << c.lineas[0].price;
        EXPECT_EQ(d.subtotal_centavos, c.subtotal) << c.lineas[0].price;
        EXPECT_EQ(d.total_centavos, c.total) << c.lineas[0].price;
        const Diseno pdf = disenar_documento_pedido(documento(c.lineas, c.descuento), momento());
        EXPECT_EQ(texto_que_empieza(pdf, "Subtotal: "), "Subtotal: $" + texto_centavos(c.subtotal));
        if (c.descuento > 0) {
            EXPECT_EQ(texto_que_empieza(pdf, "Descuento ("),
                      "Descuento (" + std::to_string(c.descuento) + "%): -$" + texto_centavos(c.descuento_centavos));
        }
    }
}

// Up to 9,999,999,999,999.99 an order is recorded as shown; from 1e13 on a
// double no longer holds its cents, and the sale is refused with a reason.
TEST(ImportePedido, UnPedidoDeDiezBillonesOMasSeRechaza)
{
    const std::vector<LineaPedido> mayor{{"Yate", 9'999'999'999'999.99}};
    EXPECT_EQ(detallar_venta(armar_venta(mayor, 0, "Efectivo", momento(), std::nullopt)).total_centavos,
              999'999'999'999'999);
    EXPECT_EQ(texto_total(subtotal_de(mayor), 0), "Total: $9999999999999.99");
    for (const std::vector<LineaPedido>& lineas :
         {std::vector<LineaPedido>{{"Isla", 1e13}}, std::vector<LineaPedido>{{"Yate", 6e12}, {"Yate", 6e12}},
          std::vector<LineaPedido>{{"Isla", 1.5e16}}}) {
        try {
            armar_venta(lineas, 10, "Efectivo", momento(), std::nullopt);
            ADD_FAILURE() << "aceptado " << lineas[0].price;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), PEDIDO_DEMASIADO_GRANDE);
        }
    }
}

}  // namespace
