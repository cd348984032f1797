/*
 * Tests how the sale window prints tickets and precuentas on a receipt printer that is a local TCP
 * server. SetUp opens that server on a free port and adds it to the config file as the ticket
 * printer, with 32 columns. Each test can close the server to turn the printer off and reopen it
 * on the same port to turn it back on. The first test checks that a failed print warns the user
 * and a reprint gives the same ticket without a second payment. The second checks that a precuenta
 * opens no drawer and that closing the warning does not try again.
 */
#include <fstream>

#include <QLineEdit>
#include <QTcpServer>

#include "soporte/decodificador_escpos.h"
#include "soporte/impresora_red.h"
#include "soporte/venta.h"

namespace {

class ImpresionTicket : public VentanaVenta {
protected:
    // The base SetUp runs first. Listening on port 0 lets the system pick a free port, and that
    // port is then appended to the config file as the ticket printer's address.
    void SetUp() override
    {
        VentanaVenta::SetUp();
        ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, 0));
        puerto = impresora.serverPort();
        std::ofstream(rutas.CONFIG_PATH, std::ios::app)
            << "impresora_tickets=tcp:127.0.0.1:" << puerto << "\nimpresora_columnas=32\n";
    }

    std::string impreso() { return recibir(impresora); }

    QTcpServer impresora;
    quint16 puerto = 0;
};

TEST_F(ImpresionTicket, ImpresoraApagadaAvisaYReimprimirDaElMismoTicketSinTocarLaVenta)
{
    crear_producto("Café", 2.5);
    ventana->add_to_order("Café", 2.5);
    ventana->entry_cliente->setText("Juan");
    impresora.close();  // the printer is off when the sale ends
    int avisos = 0;
    // The warning handler checks that the payment already exists. It then listens again on the
    // same port, so the reprint chosen next finds the printer on.
    dialogos.al_mostrar = [&](const Caja& c) {
        if (c.titulo != "Atención") return;
        ++avisos;
        // Only one sale, recorded before any printing was tried.
        EXPECT_EQ(sql("SELECT tipo, monto FROM pagos"), (Filas{{std::string("Efectivo"), 2.5}}));
        ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, puerto));  // switched on again
    };
    pagar_con("btn_efectivo");
    // The first answer confirms finalising and the second picks "Reimprimir" in the warning.
    dialogos.respuestas = {true, true};  // finalise, then "Reimprimir"

    pulsar("btn_finalizar");

    ASSERT_EQ(avisos, 1);
    const auto aviso = std::find_if(dialogos.cajas.begin(), dialogos.cajas.end(),
                                    [](const Caja& c) { return c.titulo == "Atención"; });
    EXPECT_TRUE(aviso->texto.startsWith("No se pudo imprimir el ticket:\nla impresora 127.0.0.1:"))
        << aviso->texto.toStdString();
    // Only the reprint reached the server, because it was closed during the first attempt. So this
    // decodes exactly one ticket.
    const Impresion ticket = decodificar_escpos(impreso());
    EXPECT_NE(ticket.linea("Cliente / Mesa: Juan"), nullptr);
    EXPECT_NE(ticket.linea("Ticket N\xA7 1"), nullptr);  // the number the sale stored, º in CP850
    EXPECT_EQ(ticket.linea("COPIA"), nullptr);
    // One drawer event and one payment row show that the reprint repeated the ticket but recorded
    // no second sale.
    EXPECT_EQ(ticket.cuantos(TipoEvento::cajon), 1u);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{1LL}}));
    // With a receipt printer the PDF is archived, not opened.
    EXPECT_EQ(archivos_en(rutas.TICKETS_DIR).size(), 1);
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(dialogos.ultima().titulo, "Pedido finalizado");
}

TEST_F(ImpresionTicket, PrecuentaSeImprimeSinCajonYCerrarNoReintenta)
{
    crear_producto("Café", 2.5);
    ventana->add_to_order("Café", 2.5);
    ventana->entry_cliente->setText("Mesa 5");
    dialogos.respuestas = {true};
    pulsar("btn_precuenta");
    const Impresion precuenta = decodificar_escpos(impreso());
    EXPECT_NE(precuenta.linea("PRECUENTA"), nullptr);
    EXPECT_EQ(precuenta.cuantos(TipoEvento::cajon), 0u);

    impresora.close();
    dialogos.cajas.clear();
    // Answering false closes the warning. The PDF is still archived and no payment is recorded.
    dialogos.respuestas = {true, false};  // issue it, then "Cerrar"
    pulsar("btn_precuenta");
    // The warning is the second of the three dialogs shown for this precuenta.
    ASSERT_EQ(dialogos.cajas.size(), 3u);
    EXPECT_TRUE(dialogos.cajas[1].texto.startsWith("No se pudo imprimir la precuenta:\n"));
    EXPECT_EQ(archivos_en(rutas.PRECUENTAS_DIR).size(), 1);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{0LL}}));
}

}  // namespace
