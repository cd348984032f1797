#pragma once
// Reading the windows as assistive technology does: through the interfaces
// Qt publishes, which are what the platform bridges read.

#include <QAccessible>
#include <QStringList>

class QObject;
class QWidget;

// Switches Qt's accessibility on while it lives, as a platform bridge does
// when a screen reader starts; offscreen nothing else would.
class AccesibilidadActiva {
public:
    AccesibilidadActiva() { QAccessible::setActive(true); }
    ~AccesibilidadActiva() { QAccessible::setActive(false); }
    AccesibilidadActiva(const AccesibilidadActiva&) = delete;
    AccesibilidadActiva& operator=(const AccesibilidadActiva&) = delete;
};

QAccessibleInterface* interfaz(QObject* objeto);

// The accessible names of the text fields inside the widget, in the order
// in which they were made; an editable combo box counts by its text field.
QStringList nombres_de_campos(QWidget* raiz);

// The buttons inside the widget whose accessible name is not the text they
// show, each as "shown → name".
QStringList botones_mal_nombrados(QWidget* raiz);
