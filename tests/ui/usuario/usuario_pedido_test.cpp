/*
 * Drives the order panel of the sales window with clicks and keys. It checks what the rows, the
 * total and discount labels, the discount and observation dialogs, and the mesas table show
 * afterwards. The UsuarioPedido fixture opens the window before each test and adds helpers that
 * find a row's remove button, open a dialog by clicking its button, and type a discount then press
 * Return. Tests that remove rows or close dialogs flush deferred deletions before the next read,
 * so objects queued for deletion no longer show up. Each looping case resets the window fields it
 * reads before opening the dialog again.
 */
#include <filesystem>
#include <optional>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "soporte/accesible.h"
#include "soporte/texto_visible.h"
#include "soporte/usuario.h"
#include "ui/venta/dialogo_descuento.h"
#include "ui/venta/dialogo_observacion.h"
#include "ui/venta/dialogo_pago.h"

namespace {

class UsuarioPedido : public VentanaUsuario {
protected:
    void SetUp() override { abrir(); }

    // Finds the button named btn_quitar inside row fila of the order. A locked row has no button
    // at all, so for such a row this returns null.
    QPushButton* boton_quitar(int fila)
    {
        return filas_pedido(*ventana).at(fila)->findChild<QPushButton*>("btn_quitar");
    }

    // Clicks the named button, then returns the first visible child of type D with that object
    // name. Dialogs closed in earlier cases can still be children, so only a visible one counts.
    // If none is visible, it records a non-fatal failure and returns null, which is why callers
    // assert on the result before using it.
    template <class D>
    D* abrir_dialogo(const char* boton, const char* nombre)
    {
        QTest::mouseClick(buscar<QPushButton>(boton), Qt::LeftButton);
        for (D* d : ventana->findChildren<D*>(nombre))
            if (d->isVisible()) return d;
        ADD_FAILURE() << "no se abrió " << nombre;
        return nullptr;
    }

    // Types the keys into a fresh discount dialog and presses Return.
    QPointer<DialogoDescuento> descontar(const QString& teclas)
    {
        auto* d = abrir_dialogo<DialogoDescuento>("btn_descuento", "dialogo_descuento");
        auto* campo = d->findChild<QLineEdit*>("entry_descuento");
        // A new dialog must open empty, so a value from an earlier opening cannot leak into this
        // one.
        EXPECT_EQ(campo->text(), "");
        escribir_en(campo, teclas);
        QTest::keyClick(campo, Qt::Key_Return);
        // Returned as a QPointer, which turns null if the dialog is deleted, so callers can tell
        // whether it still exists.
        return d;
    }

    QString total_mostrado() { return buscar<QLabel>("total_label")->text(); }
    QString descuento_mostrado() { return buscar<QLabel>("discount_label")->text(); }

    // Delivers pending DeferredDelete events for every object, destroying anything queued with
    // deleteLater before the next look at the widgets.
    static void borrar_pendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Fields must be named after their labels and every button's name must match its text, in the
// window and in the discount, observation and payment dialogs.
TEST_F(UsuarioPedido, CamposNombradosPorSuRotuloYBotonesPorSuTexto)
{
    // Names with "&" read as they show, not as shortcut marks.
    const long long categoria = crear_categoria("Té & Café");
    crear_producto("Pan & Manteca", 2.0, categoria);
    ventana->load_categories();
    ventana->load_products(categoria);
    ventana->add_to_order("Café", 2.0);
    // Only the search field and the client field count as named fields in the main window.
    EXPECT_EQ(nombres_de_campos(ventana.get()), (QStringList{"🔎 Buscar producto...", "Cliente / Mesa"}));
    EXPECT_TRUE(botones_mal_nombrados(ventana.get()).isEmpty())
        << botones_mal_nombrados(ventana.get()).join("; ").toStdString();

    auto* descuento = abrir_dialogo<DialogoDescuento>("btn_descuento", "dialogo_descuento");
    ASSERT_NE(descuento, nullptr);
    EXPECT_EQ(nombres_de_campos(descuento), QStringList{"Descuento %"});
    EXPECT_TRUE(botones_mal_nombrados(descuento).isEmpty());
    // Closed before the next dialog opens, so abrir_dialogo sees only one visible dialog.
    descuento->close();
    auto* observacion = abrir_dialogo<DialogoObservacion>("btn_observacion", "dialogo_observacion");
    ASSERT_NE(observacion, nullptr);
    EXPECT_EQ(nombres_de_campos(observacion), QStringList{"Observación del pedido"});
    EXPECT_TRUE(botones_mal_nombrados(observacion).isEmpty());
    observacion->close();
    // The payment dialog is built directly with the window as parent instead of through a button
    // click.
    DialogoPago pago(ventana.get());
    EXPECT_TRUE(botones_mal_nombrados(&pago).isEmpty());
}

// Rows read name, two spaces, dash, two spaces and the price with two decimals. The locked line
// still counts, so 2.5 + 1.0 + 7.0 shows Total: $10.50.
TEST_F(UsuarioPedido, FilasConDosDecimalesBotonDeQuitarOCandado)
{
    ventana->add_to_order("Café", 2.5);
    ventana->add_to_order("Agua", 1.0, true);
    ventana->add_to_order("Sándwich de jamón serrano con queso manchego y tomate", 7.0);

    EXPECT_EQ(filas_en_pantalla(*ventana),
              (QStringList{"Café  -  $2.50", "Agua  -  $1.00",
                           "Sándwich de jamón serrano con queso manchego y tomate  -  $7.00"}));
    EXPECT_EQ(total_mostrado(), "Total: $10.50");

    auto filas = filas_pedido(*ventana);
    QPushButton* quitar = boton_quitar(0);
    ASSERT_NE(quitar, nullptr);
    EXPECT_EQ(quitar->text(), "❌");
    // The remove button keeps a fixed 35 by 28 size and both red shades in its style sheet.
    EXPECT_EQ(quitar->size(), QSize(35, 28));
    EXPECT_TRUE(quitar->styleSheet().contains("#aa3333") && quitar->styleSheet().contains("#882222"));

    // The locked row, added with true as third argument, has no button but a lock label instead,
    // and its text is styled gray.
    EXPECT_EQ(filas[1]->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(filas[1]->findChild<QLabel*>("candado")->text(), "🔒");
    EXPECT_TRUE(filas[1]->findChild<QLabel*>("texto_linea")->styleSheet().contains("gray"));

    // The long name wraps within 180 instead of widening the row.
    auto* largo = filas[2]->findChild<QLabel*>("texto_linea");
    EXPECT_LE(largo->width(), 180);
    // More than two font lines high means the name wrapped onto at least three lines.
    EXPECT_GT(largo->height(), 2 * largo->fontMetrics().height());
}

// A word wider than the row breaks inside itself, every part of it drawn:
// the row grows by the lines it needs instead of cutting the word off.
TEST_F(UsuarioPedido, PalabrasMasAnchasQueLaFilaTambienSeParten)
{
    const QString palabra = QString("Supercalifragilisticoespialidoso").repeated(2);
    const QString nombres[] = {palabra, "Té " + palabra, palabra + " con " + palabra};
    for (const QString& nombre : nombres) ventana->add_to_order(nombre.toStdString(), 1.0);
    // Lets pending layout events run so widths and heights are final before measuring.
    QCoreApplication::processEvents();

    const auto filas = filas_pedido(*ventana);
    for (std::size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(nombres[i].toStdString());
        auto* etiqueta = filas[i]->findChild<QLabel*>("texto_linea");
        EXPECT_EQ(etiqueta->text(), nombres[i] + "  -  $1.00");
        // The label stays exactly 180 wide rather than stretching to fit the word.
        EXPECT_EQ(etiqueta->width(), 180);
        const int alto_renglon = etiqueta->fontMetrics().height();
        // This is the ceiling of the word's width over 180. For a word 400 pixels wide, (400 +
        // 179) / 180 = 3, so the label must be at least three lines high.
        const int renglones_palabra = (etiqueta->fontMetrics().horizontalAdvance(palabra) + 179) / 180;
        EXPECT_GE(etiqueta->height(), renglones_palabra * alto_renglon);
        EXPECT_GE(filas[i]->height(), etiqueta->height());

        // Something is drawn on every line.
        QImage imagen(etiqueta->size(), QImage::Format_RGB32);
        imagen.fill(Qt::white);
        // Renders the label alone onto white, with neither background nor children, so any
        // non-white pixel is text.
        etiqueta->render(&imagen, {}, {}, QWidget::RenderFlags());
        // Steps down one line height at a time. A trailing strip shorter than a full line is not
        // checked.
        for (int arriba = 0; arriba + alto_renglon <= imagen.height(); arriba += alto_renglon) {
            bool tinta = false;
            // Scanning a line stops at the first non-white pixel found.
            for (int y = arriba; y < arriba + alto_renglon && !tinta; ++y)
                for (int x = 0; x < imagen.width() && !tinta; ++x) tinta = imagen.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_TRUE(tinta) << "renglón desde y " << arriba;
        }
    }
}

// Each name from NOMBRES_ENGANOSOS must appear in its row's visible text exactly as given,
// followed by the price.
TEST_F(UsuarioPedido, FilasMuestranElNombreComoEsta)
{
    for (const QString& nombre : NOMBRES_ENGANOSOS) ventana->add_to_order(nombre.toStdString(), 1.0);
    const auto filas = filas_pedido(*ventana);
    for (int i = 0; i < NOMBRES_ENGANOSOS.size(); ++i)
        EXPECT_EQ(texto_visible(filas.at(i)->findChild<QLabel*>("texto_linea")), NOMBRES_ENGANOSOS[i] + "  -  $1.00");
}

// Clicking the third row's button leaves A then B on screen, while order_items keeps B then A. The
// test pins both orders and a total of $2.00.
TEST_F(UsuarioPedido, QuitarLaUltimaDeABADejaBAntesQueAEnLaLista)
{
    for (const char* nombre : {"A", "B", "A"}) ventana->add_to_order(nombre, 1.0);

    QTest::mouseClick(boton_quitar(2), Qt::LeftButton);
    borrar_pendientes();

    EXPECT_EQ(nombres_en_lista(*ventana), (QStringList{"B", "A"}));
    EXPECT_EQ(filas_en_pantalla(*ventana), (QStringList{"A  -  $1.00", "B  -  $1.00"}));
    EXPECT_EQ(total_mostrado(), "Total: $2.00");
}

// With a locked A and an unlocked A at the same price, removing the unlocked row must leave the
// locked entry both in order_items and on screen.
TEST_F(UsuarioPedido, QuitarNuncaSacaLaLineaBloqueadaIgual)
{
    ventana->add_to_order("A", 2.0, true);
    ventana->add_to_order("A", 2.0);

    QTest::mouseClick(boton_quitar(1), Qt::LeftButton);
    borrar_pendientes();

    ASSERT_EQ(ventana->order_items.size(), 1u);
    EXPECT_TRUE(ventana->order_items[0].bloqueado);
    EXPECT_EQ(filas_en_pantalla(*ventana), QStringList{"A  -  $2.00"});
    EXPECT_EQ(total_mostrado(), "Total: $2.00");
}

// Adding 0.1 and 0.7, then removing both, leaves a tiny negative running sum in floating point.
// The label must still read $0.00 with no minus sign.
TEST_F(UsuarioPedido, ElTotalCorridoNoMuestraMenosCero)
{
    ventana->add_to_order("Agua", 0.1);
    ventana->add_to_order("Jugo", 0.7);
    QTest::mouseClick(boton_quitar(1), Qt::LeftButton);
    QTest::mouseClick(boton_quitar(0), Qt::LeftButton);
    ASSERT_LT(ventana->total, 0.0);  // the running sum drifts below zero
    EXPECT_EQ(total_mostrado(), "Total: $0.00");
}

// One discount input: the keys typed, the text the field keeps after refusing keys, and the
// percentage applied. nullopt means the entry must be rejected with an error box.
struct CasoDescuento {
    QString teclas;
    QString queda;
    std::optional<int> aplicado;
};

// Only digit characters forming a value from 0 to 100 are accepted. Digits outside ASCII count by
// their value, so Arabic-Indic 3 and 0 apply 30.
TEST_F(UsuarioPedido, ElCampoDeDescuentoSoloTomaDeCeroACien)
{
    const CasoDescuento casos[] = {
        {"101", "10", 10},  // the third key is refused
        {"007", "007", 7},  // leading zeros are fine
        {"100", "100", 100},
        {"5a- ", "5", 5},                      // anything but digits is refused
        {"\u0663\u0660", "\u0663\u0660", 30},  // Arabic-Indic 3 and 0
        {"\U0001D7D7", "\U0001D7D7", 9},       // a digit outside the basic plane
        {"", "", std::nullopt},
    };
    for (const auto& caso : casos) {
        // Reset so that each case reads its applied value starting from zero.
        ventana->descuento = 0;
        auto d = descontar(caso.teclas);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->findChild<QLineEdit*>("entry_descuento")->text(), caso.queda) << caso.teclas.toStdString();
        // Accepted input closes the dialog without any box. Empty input shows one error, keeps the
        // dialog open and leaves the discount at 0.
        if (caso.aplicado) {
            EXPECT_EQ(ventana->descuento, *caso.aplicado) << caso.teclas.toStdString();
            EXPECT_FALSE(d->isVisible());
            EXPECT_TRUE(dialogos.cajas.empty());
        } else {
            ASSERT_EQ(dialogos.cajas.size(), 1u);
            EXPECT_EQ(dialogos.ultima().titulo, "Error");
            EXPECT_EQ(dialogos.ultima().texto, "Ingrese un número válido");
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(ventana->descuento, 0);
            // Closed by hand so the next case finds a single visible dialog.
            d->close();
        }
        borrar_pendientes();
    }
}

// At 100% a $12.50 order totals $0.00 and the label shows 100%. A later 0 restores $12.50 and
// empties the label instead of showing 0%.
TEST_F(UsuarioPedido, DescuentoCienMuestraCeroYDescuentoCeroVaciaLaEtiqueta)
{
    ventana->add_to_order("Torta", 12.5);
    descontar("100");
    EXPECT_EQ(total_mostrado(), "Total: $0.00");
    EXPECT_EQ(descuento_mostrado(), "Descuento: 100%");

    descontar("0");  // also checks that the dialog opens empty
    EXPECT_EQ(ventana->descuento, 0);
    EXPECT_EQ(total_mostrado(), "Total: $12.50");
    EXPECT_EQ(descuento_mostrado(), "");
}

struct CasoObservacion {
    QString texto;
    int cursor;  // where Return is pressed; -1 presses "Guardar" instead
    std::string guardada;
};

// Saving strips surrounding whitespace but keeps inner line breaks. Return inserts a newline at
// the cursor and also saves and closes, so "hola" with Return at the end saves "hola", while
// Return at 3 in "uno dos" saves "uno\n dos".
TEST_F(UsuarioPedido, LaObservacionSeGuardaSinBlancosAlrededor)
{
    const CasoObservacion casos[] = {
        {"  \n\t \n ", -1, ""},
        {"hola", 4, "hola"},          // the line break at the end goes
        {"uno dos", 3, "uno\n dos"},  // one inside the text stays
        {"  sin hielo\n", -1, "sin hielo"},
    };
    for (const auto& caso : casos) {
        // Each case starts from an earlier observation, which the dialog must show when it opens.
        ventana->observation = "anterior";
        QPointer<DialogoObservacion> d = abrir_dialogo<DialogoObservacion>("btn_observacion", "dialogo_observacion");
        ASSERT_TRUE(d);
        auto* caja = d->findChild<QPlainTextEdit*>("texto_observacion");
        EXPECT_EQ(caja->toPlainText(), "anterior");
        caja->setPlainText(caso.texto);
        if (caso.cursor < 0) {
            QTest::mouseClick(d->findChild<QPushButton*>("btn_guardar"), Qt::LeftButton);
        } else {
            QTextCursor c = caja->textCursor();
            c.setPosition(caso.cursor);
            caja->setTextCursor(c);
            QTest::keyClick(caja, Qt::Key_Return);
        }
        EXPECT_EQ(ventana->observation, caso.guardada) << caso.texto.toStdString();
        EXPECT_FALSE(d->isVisible());
        borrar_pendientes();
    }
    // Saving observations never changes the total of the empty order.
    EXPECT_EQ(total_mostrado(), "Total: $0.00");
}

// With no current table, the discount stays in memory and mesas is untouched. Once mesa_actual is
// 5, the discount and observation are written to that row right away, leaving table 7 and the
// estado column unchanged.
TEST_F(UsuarioPedido, ConMesaActualDescuentoYObservacionVanASuFilaEnElActo)
{
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('5', 0, 0, 'Patio', 'libre')");
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('7', 0, 0, 'Patio', 'libre')");

    // No current table: memory only.
    descontar("20");
    EXPECT_EQ(sql("SELECT SUM(descuento) FROM mesas")[0][0], Valor(0LL));

    ventana->mesa_actual = "5";
    descontar("15");
    auto d = abrir_dialogo<DialogoObservacion>("btn_observacion", "dialogo_observacion");
    d->findChild<QPlainTextEdit*>("texto_observacion")->setPlainText("sin azúcar");
    QTest::mouseClick(d->findChild<QPushButton*>("btn_guardar"), Qt::LeftButton);

    EXPECT_EQ(sql("SELECT numero, descuento, observacion, estado FROM mesas ORDER BY numero"),
              (Filas{{std::string("5"), 15LL, std::string("sin azúcar"), std::string("libre")},
                     {std::string("7"), 0LL, std::string(""), std::string("libre")}}));
}

// With the database folder deleted, the write for table 5 fails. The discount stays 0, the dialog
// stays open, and a single box reports the open error.
TEST_F(UsuarioPedido, ConMesaYArchivoInaccesibleNoCambiaNada)
{
    ventana->mesa_actual = "5";
    std::filesystem::remove_all(rutas.DB_DIR);
    auto d = descontar("15");
    EXPECT_EQ(ventana->descuento, 0);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
}

// Initial text of the client field and the way the test leaves it blank.
struct CasoCliente {
    QString inicial;
    bool borrar;  // Backspace over every character; otherwise a lone Shift
};

// When a key release leaves the client field blank, the order, total, discount, observation and
// current table are cleared in memory only. The stored rows of table 5 in mesas and pedidos_mesa
// stay exactly as they were.
TEST_F(UsuarioPedido, VaciarElCampoClienteReiniciaYOlvidaLaMesaSinTocarLaBase)
{
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado, descuento, observacion)"
        " VALUES ('5', 0, 0, 'Patio', 'ocupada', 10, 'x')");
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Café', 2.0)");
    const Filas mesas_antes = sql("SELECT numero, estado, descuento, observacion FROM mesas");
    const Filas lineas_antes = sql("SELECT mesa, producto, precio FROM pedidos_mesa");

    // A lone Shift release over an empty or whitespace-only field is enough, since whitespace
    // alone counts as blank.
    const CasoCliente casos[] = {{"Mesa 5", true}, {"", false}, {"   ", false}};
    auto* campo = buscar<QLineEdit>("entry_cliente");
    for (const auto& caso : casos) {
        campo->setText(caso.inicial);
        ventana->mesa_actual = "5";
        ventana->add_to_order("Café", 2.0, true);
        ventana->add_to_order("Té", 1.5);
        ventana->descuento = 10;
        ventana->observation = "x";
        // Refreshes the labels so there is a non-zero total and a discount label for the reset to
        // clear.
        ventana->update_total();

        if (caso.borrar) {
            // After only one Backspace the field still holds text, so nothing may be reset yet.
            QTest::keyClick(campo, Qt::Key_End);
            QTest::keyClick(campo, Qt::Key_Backspace);
            EXPECT_EQ(ventana->order_items.size(), 2u) << "the field still holds text";
            while (!campo->text().isEmpty()) QTest::keyClick(campo, Qt::Key_Backspace);
        } else {
            QTest::keyClick(campo, Qt::Key_Shift);
        }

        const std::string como = caso.inicial.toStdString();
        EXPECT_TRUE(ventana->order_items.empty()) << como;
        EXPECT_TRUE(filas_pedido(*ventana).empty()) << como;
        EXPECT_EQ(ventana->total, 0.0) << como;
        EXPECT_EQ(ventana->descuento, 0) << como;
        EXPECT_EQ(ventana->observation, "") << como;
        EXPECT_FALSE(ventana->mesa_actual.has_value()) << como;
        EXPECT_EQ(total_mostrado(), "Total: $0.00") << como;
        EXPECT_EQ(descuento_mostrado(), "") << como;
    }
    EXPECT_EQ(sql("SELECT numero, estado, descuento, observacion FROM mesas"), mesas_antes);
    EXPECT_EQ(sql("SELECT mesa, producto, precio FROM pedidos_mesa"), lineas_antes);
}

}  // namespace
