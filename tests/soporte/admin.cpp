/*
 * Drives a shown AdminWindow from a test fixture. It fills the database through sql, finds widgets
 * by their text or object name, and clicks them with QTest. Most helpers run pending events first,
 * so widgets built or laid out by earlier clicks exist and have their geometry. The fixture owns
 * the window: abrir builds it and TearDown destroys it.
 */
#include "soporte/admin.h"

#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

bool elegir_opcion(AdminWindow& ventana, const QString& texto)
{
    QApplication::processEvents();
    QTest::mouseClick(ventana.btn_mas_opciones, Qt::LeftButton);
    QMenu* menu = ventana.menu_opciones;
    // If the menu did not show after the click, the option cannot be chosen, and this is reported
    // as false.
    if (!menu->isVisible()) return false;
    for (QAction* a : menu->actions())
        if (a->text() == texto) {
            // Clicks the centre of the entry's rectangle in the menu's own coordinates, as a user
            // would, instead of triggering the action directly.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    // Closes the menu when no entry matched, so that later clicks reach the window and not the
    // open menu.
    menu->close();
    return false;
}

AdminWindow& VentanaAdmin::abrir()
{
    ventana = std::make_unique<AdminWindow>(entorno);
    ventana->show();
    // EXPECT rather than ASSERT, so a window that is never exposed is recorded as a failure while
    // the reference is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    return *ventana;
}

void VentanaAdmin::TearDown()
{
    // Destroys the window first and then runs the events still queued, so nothing it posted
    // outlives the test.
    ventana.reset();
    QApplication::processEvents();
}

long long VentanaAdmin::categoria(const std::string& nombre)
{
    sql("INSERT INTO categorias (nombre) VALUES (?)", {nombre});
    // Reads back the new row's id by name; if names repeat, the first row returned is the one
    // used.
    return entero(sql("SELECT id FROM categorias WHERE nombre = ?", {nombre}).at(0).at(0));
}

void VentanaAdmin::producto(const std::string& nombre, double precio, long long categoria_id)
{
    sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES (?, ?, ?)", {nombre, precio, categoria_id});
}

QPushButton* VentanaAdmin::boton(const QString& texto)
{
    // Compares the raw text, mnemonic ampersands included; when no button matches, a failure is
    // recorded and null is returned, and pulsar then asserts against that null.
    for (QPushButton* b : ventana->findChildren<QPushButton*>())
        if (b->text() == texto) return b;
    ADD_FAILURE() << "sin botón " << texto.toStdString();
    return nullptr;
}

void VentanaAdmin::pulsar(const QString& texto_boton) { pulsar(boton(texto_boton)); }

void VentanaAdmin::pulsar(QPushButton* b)
{
    // In a void helper, ASSERT ends only this call and not the test that called it.
    ASSERT_NE(b, nullptr);
    QApplication::processEvents();
    QTest::mouseClick(b, Qt::LeftButton);
}

void VentanaAdmin::buscar(const QString& texto)
{
    // QTest::keyClicks only knows ASCII keys; other letters go in as text.
    for (QChar ch : texto) {
        if (ch.unicode() < 128)
            QTest::keyClick(ventana->search_entry, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, ventana->search_entry, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

bool VentanaAdmin::en_rejilla() const
{
    // Exactly one of the two frames must show, so with both hidden or both shown, en_rejilla and
    // en_lista are both false.
    return !ventana->categories_frame->isHidden() && ventana->products_frame->isHidden();
}

bool VentanaAdmin::en_lista() const
{
    return ventana->categories_frame->isHidden() && !ventana->products_frame->isHidden();
}

QStringList VentanaAdmin::rejilla() const
{
    QStringList textos;
    QWidget* interior = ventana->categories_frame->widget();
    // Only buttons named "boton_categoria" inside the scroll area's inner widget are counted, in
    // findChildren order.
    for (QPushButton* b : interior->findChildren<QPushButton*>("boton_categoria")) textos << b->text();
    return textos;
}

void VentanaAdmin::pulsar_categoria(const QString& nombre)
{
    for (QPushButton* b : ventana->categories_frame->widget()->findChildren<QPushButton*>("boton_categoria"))
        if (b->text() == nombre) {
            pulsar(b);
            return;
        }
    ADD_FAILURE() << "sin categoría " << nombre.toStdString();
}

ListaProductos* VentanaAdmin::lista() const { return ventana->findChild<ListaProductos*>("lista_productos"); }

ModeloProductos* VentanaAdmin::modelo() const { return static_cast<ModeloProductos*>(lista()->model()); }

std::vector<std::string> VentanaAdmin::nombres_lista() const
{
    std::vector<std::string> nombres;
    for (int i = 0; i < modelo()->rowCount(); ++i) nombres.push_back(modelo()->nombre(i));
    return nombres;
}

void VentanaAdmin::pulsar_fila(int fila)
{
    QApplication::processEvents();
    // visualRect gives the name cell in viewport coordinates, so the click goes to the viewport
    // and not to the view itself.
    const QRect celda = lista()->visualRect(modelo()->index(fila, ModeloProductos::ColNombre));
    QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, celda.center());
}

bool VentanaAdmin::volver_visible() const
{
    // isVisibleTo asks whether the button would show if the products frame did, so the answer
    // holds even while that frame is hidden.
    return ventana->findChild<QPushButton*>("btn_volver")->isVisibleTo(ventana->products_frame);
}

VentanaEmergente* VentanaAdmin::popup(const QString& titulo)
{
    QApplication::processEvents();
    // A pop-up is returned only if its title matches exactly and it is visible; a hidden pop-up
    // with the same title is passed over.
    for (VentanaEmergente* p : ventana->findChildren<VentanaEmergente*>())
        if (p->windowTitle() == titulo && p->isVisible()) return p;
    return nullptr;
}
