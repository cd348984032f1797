#pragma once
// Reading the windows as assistive technology does: through the interfaces
// Qt publishes, which are what the platform bridges read.

#include <QAccessible>
#include <QStringList>

class QObject;
class QWidget;

// Interfaces are read the same whether a reader is listening or not;
// offscreen none ever is, so events cannot be watched here.
QAccessibleInterface* interfaz(QObject* objeto);

// The accessible names of the text fields inside the widget, in the order
// in which they were made; an editable combo box counts by its text field.
QStringList nombres_de_campos(QWidget* raiz);

// The buttons inside the widget whose accessible name is not the text they
// show, each as "shown → name".
QStringList botones_mal_nombrados(QWidget* raiz);
