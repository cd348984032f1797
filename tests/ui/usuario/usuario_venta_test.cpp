/*
 * Exercises finishing a sale from the sales window: the warnings that stop it before payment, the
 * payment method dialog, the confirmation box, and what a confirmed sale writes. That covers the
 * payment row, the per-product sale counters, the day's closing data, the ticket PDF, and freeing
 * a table. Tests script the payment dialog through pagar_con or cerrar_pago and the answers
 * through dialogos.respuestas before pressing the button, then read back the boxes shown from
 * dialogos.cajas. Failure cases turn the ticket folder into a file, remove the database folder, or
 * add an aborting trigger.
 */
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "core/documentos/diseno.h"
#include "soporte/lector_pdf.h"
#include "soporte/venta.h"
#include "store/caja/cierre_datos.h"

namespace fs = std::filesystem;

namespace {

// Adds a helper that turns each box shown into "title / text", so a whole sequence compares in one
// assertion.
class UsuarioVenta : public VentanaVenta {
protected:
    QStringList textos_de_cajas()
    {
        QStringList textos;
        for (const Caja& c : dialogos.cajas) textos << c.titulo + " / " + c.texto;
        return textos;
    }
};

const char* const FINALIZADO_EFECTIVO = "Pedido finalizado / Venta registrada como Efectivo.";
const char* const TICKET_GENERADO = "Éxito / TICKET generado correctamente en la carpeta correspondiente.";

// Builds the confirmation box for a client and payment word in that same "title / text" form.
QString confirmacion(const char* cliente, const char* metodo)
{
    return QString(
               "Confirmar Finalización / ¿Finalizar el pedido de: %1?\n\nPago: %2\nSe generará el ticket y se "
               "registrará la venta.")
        .arg(cliente, metodo);
}

// Number of lines, client text, and the single warning expected.
struct CasoComprobacion {
    int lineas;
    QString cliente;
    QString aviso;
};

// Missing lines are reported before a missing client, even when both are missing. Either way the
// payment dialog never opens and the database does not change.
TEST_F(UsuarioVenta, SinLineasOSinClienteSoloAvisaYNoPideElPago)
{
    crear_producto("Café", 2.0);
    const Filas antes = foto_base();
    const CasoComprobacion casos[] = {
        {0, "", "No hay productos en el pedido."},
        {0, "Juan", "No hay productos en el pedido."},
        {1, "", "Ingrese cliente o mesa."},
        {2, " \t ", "Ingrese cliente o mesa."},
    };
    for (const auto& caso : casos) {
        ventana->reset_order();
        for (int i = 0; i < caso.lineas; ++i) ventana->add_to_order("Café", 2.0);
        ventana->entry_cliente->setText(caso.cliente);
        dialogos.cajas.clear();
        cerrar_pago();  // only runs if a dialog shows up by mistake

        pulsar("btn_finalizar");

        ASSERT_EQ(dialogos.cajas.size(), 1u) << caso.aviso.toStdString();
        EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
        EXPECT_EQ(dialogos.ultima().titulo, "Atención");
        EXPECT_EQ(dialogos.ultima().texto, caso.aviso);
        EXPECT_EQ(ventana->order_items.size(), static_cast<size_t>(caso.lineas));
    }
    EXPECT_EQ(pagos_vistos, 0);
    EXPECT_EQ(foto_base(), antes);
}

// pedir_metodo_pago returns the word of the clicked button and stores it in resultado_pago.
// Closing the dialog gives nullopt for both.
TEST_F(UsuarioVenta, ElDialogoDePagoDevuelveLaPalabraElegidaONada)
{
    al_abrirse_pago([this](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Método de Pago");
        EXPECT_EQ(d->size(), QSize(300, 250));
        const QSize pantalla = ventana->screen()->geometry().size();
        // Centered on the screen: on a 1920 by 1080 screen, the 300 by 250 dialog sits at (810,
        // 415).
        EXPECT_EQ(d->pos(), QPoint(pantalla.width() / 2 - 150, pantalla.height() / 2 - 125));
        EXPECT_EQ(d->parentWidget(), ventana.get());
        EXPECT_EQ(QApplication::activeModalWidget(), d);

        auto* titulo = d->findChild<QLabel*>("titulo_pago");
        EXPECT_EQ(titulo->text(), "Seleccione Método de Pago");
        EXPECT_EQ(titulo->font().family(), "Arial");
        EXPECT_EQ(titulo->font().pixelSize(), 16);
        EXPECT_TRUE(titulo->font().bold());

        const std::pair<const char*, const char*> esperados[] = {{"Efectivo", "#27ae60"},
                                                                 {"Transferencia", "#2980b9"},
                                                                 {"Tarjeta", "#8e44ad"}};
        const auto botones = d->findChildren<QPushButton*>();
        ASSERT_EQ(botones.size(), 3);
        int arriba = -1;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(botones[i]->text(), esperados[i].first);
            EXPECT_TRUE(botones[i]->styleSheet().contains(esperados[i].second));
            // Creation order must match top-to-bottom layout order.
            EXPECT_GT(botones[i]->y(), arriba);  // stacked in this order
            arriba = botones[i]->y();
        }
        QTest::mouseClick(botones[2], Qt::LeftButton);
    });
    EXPECT_EQ(ventana->pedir_metodo_pago(), "Tarjeta");

    const std::pair<const char*, const char*> elecciones[] = {{"btn_efectivo", "Efectivo"},
                                                              {"btn_transferencia", "Transferencia"}};
    for (const auto& [boton, palabra] : elecciones) {
        pagar_con(boton);
        EXPECT_EQ(ventana->pedir_metodo_pago(), palabra);
        EXPECT_EQ(ventana->resultado_pago, palabra);
    }

    // The previous choice is forgotten when the dialog opens again.
    cerrar_pago();
    EXPECT_EQ(ventana->pedir_metodo_pago(), std::nullopt);
    EXPECT_EQ(ventana->resultado_pago, std::nullopt);
    // Four openings in all: the Tarjeta one, two choices and one close.
    EXPECT_EQ(pagos_vistos, 4);
    // No dialog is left behind as a child, and choosing a method never raises a box.
    EXPECT_EQ(ventana->findChild<QDialog*>("dialogo_pago"), nullptr);
    EXPECT_TRUE(dialogos.cajas.empty());
}

// Closing the payment dialog stops before any box appears. A payment followed by a no at the
// confirmation also changes nothing and writes no ticket.
TEST_F(UsuarioVenta, CerrarElPagoONegarLaConfirmacionNoRegistraNada)
{
    cargar_mesa_5();
    const Filas base = foto_base();
    const QStringList pantalla = foto_pantalla();

    cerrar_pago();
    pulsar("btn_finalizar");
    EXPECT_TRUE(dialogos.cajas.empty());

    pagar_con("btn_efectivo");
    dialogos.respuestas = {false};
    pulsar("btn_finalizar");
    EXPECT_EQ(textos_de_cajas(), QStringList{confirmacion("Mesa 5", "Efectivo")});

    EXPECT_EQ(pagos_vistos, 2);
    EXPECT_EQ(foto_base(), base);
    EXPECT_EQ(foto_pantalla(), pantalla);
    EXPECT_TRUE(archivos_en(rutas.TICKETS_DIR).isEmpty());
}

// A walk-in client with no table records 2.5 + 1.25 = 3.75 under the chosen word, and each
// product's counter rises by one (Café from 5 to 6). Table 5's stored rows are untouched, and the
// ticket is named after the trimmed client.
TEST_F(UsuarioVenta, ClienteDePasoRegistraPagoContadoresYTicketSinTocarMesas)
{
    crear_producto("Café", 2.5, 1, 5);
    crear_producto("Medialuna", 1.25);
    poner_mesa("5", "ocupada", 10, "x");
    guardar_linea("5", "Café", 2.5);
    const Filas mesas = sql("SELECT numero, estado, descuento, observacion FROM mesas");
    const Filas lineas = sql("SELECT id, mesa, producto, precio FROM pedidos_mesa");

    // Typed first: a key release in a blank field empties the order.
    escribir("entry_cliente", "  José Pérez ");
    ventana->add_to_order("Café", 2.5);
    ventana->add_to_order("Medialuna", 1.25);
    pagar_con("btn_transferencia");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(textos_de_cajas(), (QStringList{confirmacion("José Pérez", "Transferencia"), TICKET_GENERADO,
                                              "Pedido finalizado / Venta registrada como Transferencia."}));
    EXPECT_EQ(sql("SELECT tipo, monto, fecha FROM pagos"),
              (Filas{{std::string("Transferencia"), 3.75, std::string("2026-03-14 21:05:09")}}));
    EXPECT_EQ(sql("SELECT nombre, ventas FROM productos ORDER BY id"),
              (Filas{{std::string("Café"), 6LL}, {std::string("Medialuna"), 1LL}}));
    // The day's closing counts it under the chosen word.
    const DatosDia dia = obtener_datos_dia(rutas, "2026-03-14");
    EXPECT_EQ(dia.total, 3.75);
    EXPECT_EQ(dia.desglose, (Desglose{{"Transferencia", 3.75}}));

    EXPECT_EQ(sql("SELECT numero, estado, descuento, observacion FROM mesas"), mesas);
    EXPECT_EQ(sql("SELECT id, mesa, producto, precio FROM pedidos_mesa"), lineas);

    // The file name uses the trimmed client with its space replaced by an underscore.
    const std::string ticket = ruta_archivo(rutas.TICKETS_DIR, "TICKET_José_Pérez_2026-03-14_21-05-09.pdf");
    EXPECT_EQ(abridor.abiertos, std::vector<std::string>{ticket});
    const PdfLeido pdf = leer_pdf(ticket);
    ASSERT_FALSE(pdf.paginas.empty());
    EXPECT_EQ(renglon(pdf.paginas[0], 670), "Método de Pago: Transferencia");
    EXPECT_EQ(renglon(pdf.paginas[0], 710), "Cliente / Mesa: José Pérez");

    // After success the order, the rows, the client field and the total are all cleared.
    EXPECT_TRUE(ventana->order_items.empty());
    EXPECT_TRUE(filas_en_pantalla(*ventana).isEmpty());
    EXPECT_EQ(ventana->entry_cliente->text(), "");
    EXPECT_EQ(buscar<QLabel>("total_label")->text(), "Total: $0.00");
}

// Discount percent and the amount expected to be recorded for a $10 Café.
struct CasoDescuento {
    int descuento;
    double monto;
};

// The recorded amount is the total less the discount: 15% gives 8.5 and 100% gives 0. The sale
// counter still rises by one each time, and the discount returns to 0.
TEST_F(UsuarioVenta, ElMontoLlevaElDescuentoYLaVentaSeCuentaIgual)
{
    crear_producto("Café", 10.0);
    const CasoDescuento casos[] = {{15, 8.5}, {100, 0.0}, {0, 10.0}};
    long long ventas = 0;
    for (const auto& caso : casos) {
        sql("DELETE FROM pagos");
        ventana->add_to_order("Café", 10.0);
        ventana->descuento = caso.descuento;
        ventana->entry_cliente->setText("Ana");
        pagar_con("btn_efectivo");
        dialogos.respuestas = {true};
        pulsar("btn_finalizar");

        EXPECT_EQ(sql("SELECT monto FROM pagos"), Filas{{caso.monto}}) << caso.descuento;
        // The product persists across cases, so ++ventas expects 1, 2 and 3 in turn.
        EXPECT_EQ(sql("SELECT ventas FROM productos"), Filas{{++ventas}}) << caso.descuento;
        EXPECT_EQ(dialogos.ultima().texto, "Venta registrada como Efectivo.");
        EXPECT_EQ(ventana->descuento, 0);
    }
}

// Each line adds one sale to every product row with that name. Three A lines, locked one included,
// take A from 5 to 8, one B line raises both B rows, and Fantasma changes no counter. The payment
// is 1 + 1 + 2 + 1 + 4 = 9.
TEST_F(UsuarioVenta, CadaLineaCuentaUnaVentaEnCadaProductoDeEseNombre)
{
    crear_producto("A", 1.0, 1, 5);
    crear_producto("B", 2.0, 1, 0);
    crear_producto("B", 2.5, 1, 1);
    crear_producto("C", 3.0, 1, 3);
    ventana->add_to_order("A", 1.0);
    ventana->add_to_order("A", 1.0, true);
    ventana->add_to_order("B", 2.0);
    ventana->add_to_order("A", 1.0);
    ventana->add_to_order("Fantasma", 4.0);
    ventana->entry_cliente->setText("Ana");
    pagar_con("btn_tarjeta");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(
        sql("SELECT nombre, ventas FROM productos ORDER BY id"),
        (Filas{{std::string("A"), 8LL}, {std::string("B"), 1LL}, {std::string("B"), 2LL}, {std::string("C"), 3LL}}));
    EXPECT_EQ(sql("SELECT tipo, monto FROM pagos"), (Filas{{std::string("Tarjeta"), 9.0}}));
}

TEST_F(UsuarioVenta, PedidoDeMesaCobraTodasLasLineasYLiberaSoloEsaMesa)
{
    cargar_mesa_5();
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(textos_de_cajas(),
              (QStringList{confirmacion("Mesa 5", "Efectivo"), TICKET_GENERADO, FINALIZADO_EFECTIVO}));
    // The mesa 5 order of 6.0 less its 10% discount.
    EXPECT_EQ(sql("SELECT monto FROM pagos"), Filas{{6.0 * (1 - 10 / 100.0)}});
    EXPECT_EQ(sql("SELECT nombre, ventas FROM productos ORDER BY id"),
              (Filas{{std::string("Café"), 1LL}, {std::string("Agua"), 1LL}, {std::string("Flan"), 1LL}}));
    // Table 5 is freed with its discount and observation cleared, while table 12 stays occupied.
    EXPECT_EQ(sql("SELECT numero, estado, descuento, observacion FROM mesas ORDER BY numero"),
              (Filas{{std::string("12"), std::string("ocupada"), 0LL, std::string()},
                     {std::string("5"), std::string("libre"), 0LL, std::string()}}));
    // Only table 12's line remains; the lines of table 5 are gone.
    EXPECT_EQ(sql("SELECT mesa, producto FROM pedidos_mesa"), (Filas{{12LL, std::string("Café")}}));
    EXPECT_EQ(ventana->mesa_actual, std::nullopt);
    EXPECT_EQ(ventana->observation, "");
    EXPECT_EQ(ventana->entry_cliente->text(), "");
}

// The sale still counts when the ticket cannot be written. An error box comes between the
// confirmation and the finished message, nothing is opened, one payment is stored, and the table
// is freed.
TEST_F(UsuarioVenta, UnTicketQueNoSeEscribeDejaLaVentaYLaMesaLibre)
{
    cargar_mesa_5();
    fs::remove_all(rutas.TICKETS_DIR);
    std::ofstream(rutas.TICKETS_DIR) << "no es una carpeta";
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    ASSERT_EQ(dialogos.cajas.size(), 3u);
    EXPECT_EQ(dialogos.cajas[1].tipo, Caja::Error);
    EXPECT_EQ(dialogos.cajas[1].titulo, "Error");
    EXPECT_TRUE(dialogos.cajas[1].texto.startsWith("No se pudo generar el archivo:\n"))
        << dialogos.cajas[1].texto.toStdString();
    EXPECT_EQ(textos_de_cajas()[2], FINALIZADO_EFECTIVO);
    EXPECT_TRUE(abridor.abiertos.empty());
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}});
    EXPECT_EQ(sql("SELECT estado FROM mesas WHERE numero = '5'"), Filas{{std::string("libre")}});
    EXPECT_TRUE(ventana->order_items.empty());
}

// The trigger aborts the update of Agua's counter after Café's has gone through, yet nothing must
// remain. After the trigger is dropped, the retry records one payment and three sales in total.
TEST_F(UsuarioVenta, UnFalloAMitadNoDejaNadaYElReintentoRegistraUnaVez)
{
    cargar_mesa_5();
    // The counter of Café goes through first; the one of Agua fails.
    sql("CREATE TRIGGER falla_agua BEFORE UPDATE ON productos WHEN OLD.nombre = 'Agua' "
        "BEGIN SELECT RAISE(ABORT, 'fallo'); END");
    const Filas base = foto_base();
    const QStringList pantalla = foto_pantalla();

    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    // The failure must also be printed as "Error: fallo".
    EXPECT_EQ(salida_de([&] { pulsar("btn_finalizar"); }), "Error: fallo\n");

    EXPECT_EQ(textos_de_cajas(), (QStringList{confirmacion("Mesa 5", "Efectivo"),
                                              "Error / Ocurrió un error al finalizar el pedido:\n\nfallo"}));
    EXPECT_EQ(foto_base(), base);
    EXPECT_EQ(foto_pantalla(), pantalla);
    EXPECT_TRUE(archivos_en(rutas.TICKETS_DIR).isEmpty());

    sql("DROP TRIGGER falla_agua");
    dialogos.cajas.clear();
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(textos_de_cajas().back(), FINALIZADO_EFECTIVO);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}});
    EXPECT_EQ(sql("SELECT SUM(ventas) FROM productos"), Filas{{3LL}});
    EXPECT_EQ(sql("SELECT estado FROM mesas WHERE numero = '5'"), Filas{{std::string("libre")}});
}

// With the database folder removed, finishing fails after the confirmation and the box carries
// SQLite's open error text. The screen keeps the order and no ticket is written.
TEST_F(UsuarioVenta, UnArchivoQueNoAbreSeInformaIgualYLaPantallaQueda)
{
    cargar_mesa_5();
    const QStringList pantalla = foto_pantalla();
    fs::remove_all(rutas.DB_DIR);
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "Ocurrió un error al finalizar el pedido:\n\nunable to open database file");
    EXPECT_EQ(foto_pantalla(), pantalla);
    EXPECT_TRUE(archivos_en(rutas.TICKETS_DIR).isEmpty());
}

}  // namespace
