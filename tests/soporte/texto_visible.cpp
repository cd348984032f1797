/*
 * Reads the accessible name of a widget, or of one menu entry. When there is no accessible
 * interface it records a test failure and returns an empty text.
 */
#include "soporte/texto_visible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

QString nombre_accesible(QAccessibleInterface* interfaz)
{
    if (!interfaz) {
        ADD_FAILURE() << "sin interfaz accesible";
        return {};
    }
    return interfaz->text(QAccessible::Name);
}

}  // namespace

QString texto_visible(QWidget* widget) { return nombre_accesible(QAccessible::queryAccessibleInterface(widget)); }

QString texto_visible(QMenu* menu, QAction* entrada)
{
    QAccessibleInterface* interfaz = QAccessible::queryAccessibleInterface(menu);
    // The entry's accessible child is chosen by its index in the menu's action list.
    return nombre_accesible(interfaz ? interfaz->child(menu->actions().indexOf(entrada)) : nullptr);
}
