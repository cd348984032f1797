/*
 * Builds fonts from a default-constructed QFont and adds a widget to a box layout between two
 * fixed spacings.
 */
#include "ui/venta/maquetacion.h"

#include <QBoxLayout>
#include <QWidget>

QFont fuente(int pixeles, bool negrita)
{
    QFont f;
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

QFont fuente_negrita()
{
    QFont f;
    f.setBold(true);
    return f;
}

void agregar(QBoxLayout* columna, QWidget* elemento, int arriba, int abajo, Qt::Alignment alineacion)
{
    columna->addSpacing(arriba);
    // Stretch factor 0: the widget takes no extra space from the column.
    columna->addWidget(elemento, 0, alineacion);
    columna->addSpacing(abajo);
}
