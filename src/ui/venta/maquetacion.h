#pragma once
// Small layout helpers shared by the order screen and its dialogs: the
// screen's sizes are spacing above and below each element, as in a column.

#include <QFont>
#include <Qt>

class QBoxLayout;
class QWidget;

// The default family at a size in logical pixels.
QFont fuente(int pixeles, bool negrita);

// Bold at the default size.
QFont fuente_negrita();

// Adds the widget with the given space above and below it.
void agregar(QBoxLayout* columna, QWidget* elemento, int arriba, int abajo, Qt::Alignment alineacion = {});
