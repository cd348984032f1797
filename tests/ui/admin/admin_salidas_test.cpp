/*
 * Checks two sidebar actions of the admin window that lead away from the catalogue. The map button
 * opens the floor-plan editor as a top-level window. The cash-close button reports a day without
 * sales; otherwise it stores the day's total and hands one document to the fixture's opener.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "soporte/admin.h"
#include "ui/mesas/editor_mesas.h"

namespace {

class SalidasAdmin : public VentanaAdmin {};

// Editors open as top-level windows, so the visible one is found by scanning them; returns null
// when none is shown.
EditorMesas* editor_abierto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<EditorMesas*>(w); e && e->isVisible()) return e;
    return nullptr;
}

TEST_F(SalidasAdmin, EditarMapaAbreElEditorDePlano)
{
    sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector) VALUES ('5', 10, 20, 100, 60, 'Piso 1')");
    abrir();
    QTest::mouseClick(ventana->btn_editar_mapa, Qt::LeftButton);
    EditorMesas* editor = editor_abierto();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Editor de Plano - Mesas Rectangulares");
    EXPECT_EQ(editor->tabview()->count(), 4);
    editor->close();
}

TEST_F(SalidasAdmin, CerrarCajaCierraElDiaDeHoy)
{
    abrir();
    QTest::mouseClick(ventana->btn_cierre, Qt::LeftButton);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre");
    EXPECT_EQ(dialogos.ultima().texto, "No hay ventas registradas el día de hoy.");

    // The payment falls on the day of the fixture's fixed clock, so the second press finds one
    // sale of 12.5 and stores it as that day's total.
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 12.5, '2026-03-14 10:00:00')");
    QTest::mouseClick(ventana->btn_cierre, Qt::LeftButton);
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_TRUE(dialogos.ultima().texto.endsWith("Total: $12.5"));
    EXPECT_EQ(abridor.abiertos.size(), 1u);
    EXPECT_EQ(sql("SELECT total FROM cierres_caja WHERE fecha = '2026-03-14'")[0][0], Valor(12.5));
}

}  // namespace
