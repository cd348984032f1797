/*
 * Helpers for the order-screen tests. The fixture builds the window and seeds categories and
 * products through SQL. Free functions type into fields with key events, or read back what the
 * window shows. The readers walk the grid layout of "products_frame" and the layout inside the
 * "order_list" scroll area, so both children and their layouts must exist. Product buttons come
 * back sorted by grid cell, and order rows in layout order.
 */
#include "soporte/usuario.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

UsuarioWindow& VentanaUsuario::abrir()
{
    ventana = std::make_unique<UsuarioWindow>(entorno);
    ventana->show();
    return *ventana;
}

long long VentanaUsuario::crear_categoria(const std::string& nombre)
{
    sql("INSERT INTO categorias (nombre) VALUES (?)", {nombre});
    // The new id is found by looking the name up again, taking the first column of the first row
    // returned.
    return entero(sql("SELECT id FROM categorias WHERE nombre = ?", {nombre})[0][0]);
}

void VentanaUsuario::crear_producto(const std::string& nombre, double precio, long long categoria, long long ventas)
{
    sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES (?, ?, ?, ?)",
        {nombre, precio, categoria, ventas});
}

void VentanaUsuario::escribir(const char* campo, const QString& texto) { escribir_en(buscar<QWidget>(campo), texto); }

void escribir_en(QWidget* campo, const QString& texto)
{
    // The text is split into code points, so a letter outside the Basic Multilingual Plane is sent
    // as one key event, not as two surrogate halves.
    for (const uint c : texto.toUcs4()) {
        if (c < 128) {
            // ASCII goes through QTest as a real key click, so the widget receives a key code as
            // well as the text.
            QTest::keyClick(campo, static_cast<char>(c));
            continue;
        }
        // Keys outside ASCII carry only their text, as an input method sends them.
        const QString letra = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letra);
        QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letra);
        QApplication::sendEvent(campo, &pulsar);
        QApplication::sendEvent(campo, &soltar);
    }
}

std::vector<BotonEnRejilla> botones_productos(UsuarioWindow& ventana)
{
    auto* marco = ventana.findChild<QWidget*>("products_frame");
    auto* rejilla = qobject_cast<QGridLayout*>(marco->layout());
    std::vector<BotonEnRejilla> botones;
    // Layout order need not match grid order. Each button's cell is read here, and the list is
    // sorted by row, then column, once the loop ends.
    for (int i = 0; i < rejilla->count(); ++i) {
        auto* boton = qobject_cast<QPushButton*>(rejilla->itemAt(i)->widget());
        if (boton->isHidden()) continue;  // kept for a later, longer result
        int fila, columna, filas, columnas;
        rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
        botones.push_back({boton, fila, columna});
    }
    std::sort(botones.begin(), botones.end(), [](const BotonEnRejilla& a, const BotonEnRejilla& b) {
        return std::pair(a.fila, a.columna) < std::pair(b.fila, b.columna);
    });
    return botones;
}

QStringList textos_productos(UsuarioWindow& ventana)
{
    QStringList textos;
    for (const auto& b : botones_productos(ventana)) textos << b.boton->text();
    return textos;
}

std::vector<QWidget*> filas_pedido(UsuarioWindow& ventana)
{
    auto* lista = ventana.findChild<QScrollArea*>("order_list");
    std::vector<QWidget*> filas;
    QLayout* capas = lista->widget()->layout();
    // Items without a widget, such as spacers or stretches, are skipped.
    for (int i = 0; i < capas->count(); ++i)
        if (QWidget* w = capas->itemAt(i)->widget()) filas.push_back(w);
    return filas;
}

QStringList filas_en_pantalla(UsuarioWindow& ventana)
{
    QStringList textos;
    for (QWidget* fila : filas_pedido(ventana)) textos << fila->findChild<QLabel*>("texto_linea")->text();
    return textos;
}

QStringList nombres_en_lista(const UsuarioWindow& ventana)
{
    QStringList nombres;
    for (const auto& linea : ventana.order_items) nombres << QString::fromStdString(linea.name);
    return nombres;
}
