// Stored names reach the screen as they are: never as markup, never as a
// keyboard shortcut, in the real message boxes and in the table map.

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "soporte/entorno.h"
#include "soporte/texto_visible.h"
#include "ui/comun/dialogos_qt.h"
#include "ui/mesas/lienzo_mesas.h"
#include "ui/mesas/mapa_mesas.h"

namespace {

// Runs a real box, reads what its text label shows while it is open, and
// closes it.
QString leido_en_caja(const std::function<void()>& abrir)
{
    QString visto;
    // A zero timer fires only once the box's own modal loop is running, because abrir() blocks
    // until the box closes. The lambda then reads the box and rejects it, which lets abrir()
    // return.
    QTimer::singleShot(0, [&visto] {
        auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        // "qt_msgbox_label" is the object name QMessageBox gives its text label. The text-entry
        // box has no such child, so the first QLabel found is read instead.
        auto* etiqueta = caja->findChild<QLabel*>("qt_msgbox_label");
        visto = texto_visible(etiqueta ? etiqueta : caja->findChild<QLabel*>());
        caja->reject();
    });
    abrir();
    return visto;
}

TEST(NombresComoEstan, CajasYEntradaDeTexto)
{
    DialogosQt dialogos;
    for (const QString& nombre : NOMBRES_ENGANOSOS) {
        SCOPED_TRACE(nombre.toStdString());
        // Each misleading name is set inside a delete question. Every one of the four box kinds
        // must show that text unchanged.
        const QString texto = "¿Eliminar '" + nombre + "'?";
        const std::function<void()> cajas[] = {
            [&] { dialogos.informacion(nullptr, "Éxito", texto); },
            [&] { dialogos.advertencia(nullptr, "Atención", texto); },
            [&] { dialogos.error(nullptr, "Error", texto); },
            [&] { dialogos.pregunta(nullptr, "Confirmar", texto); },
        };
        for (const auto& caja : cajas) EXPECT_EQ(leido_en_caja(caja), texto);

        const QString etiqueta = "Nuevo nombre para la mesa '" + nombre + "':";
        // The rejected entry box yields no text, and its prompt must still show the name as given.
        EXPECT_EQ(leido_en_caja([&] { EXPECT_FALSE(dialogos.pedir_texto(nullptr, "Cambiar nombre", etiqueta)); }),
                  etiqueta);
    }
}

class MapaConNombres : public BaseTemporal {
protected:
    // mapa is a QPointer, so if the map was already deleted this delete receives null and does
    // nothing.
    ~MapaConNombres() override { delete mapa; }

    void abrir_con_mesa(const QString& numero)
    {
        // Each call replaces the previous map and the only table, so the labels read belong to
        // this name alone.
        delete mapa;
        sql("DELETE FROM mesas");
        sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector, estado) VALUES (?, 10, 10, 100, 60, ?, ?)",
            {numero.toStdString(), std::string("Patio"), std::string("ocupada")});
        // The query callback goes straight to the fixture's database, with "Error: " as the
        // message prefix.
        mapa = new MapaMesas(entorno, nullptr, [this](const std::string& q, const Parametros& p) {
            return ejecutar_consulta(rutas.DB_PATH, q, p, "Error: ");
        });
        mapa->show();
    }

    QStringList etiquetas(const QString& sector)
    {
        QStringList t;
        for (QGraphicsItem* item : mapa->canvas(sector)->scene()->items())
            if (auto* texto = dynamic_cast<QGraphicsSimpleTextItem*>(item)) t << texto->text();
        return t;
    }

    QPointer<MapaMesas> mapa;
};

TEST_F(MapaConNombres, MenuYEtiquetaDeLaMesa)
{
    for (const QString& nombre : NOMBRES_ENGANOSOS) {
        SCOPED_TRACE(nombre.toStdString());
        abrir_con_mesa(nombre);
        // The canvas label is the name after "Mesa ", with nothing removed or interpreted.
        EXPECT_EQ(etiquetas("Patio"), QStringList{"Mesa " + nombre});
        mapa->abrir_menu_mesa({100, 100}, nombre, "ocupada", {});
        QMenu* menu = mapa->mesa_menu();
        // The disabled header action must show the whole name, with no character taken as a
        // shortcut marker.
        EXPECT_EQ(texto_visible(menu, menu->actions().at(0)), "GESTIONAR MESA " + nombre);
        menu->hide();
    }
}

}  // namespace
