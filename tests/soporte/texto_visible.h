#pragma once
// What a widget shows of its text, read as assistive technology reads it:
// markup rendered where the widget takes the text for markup, and "&" taken
// as a shortcut where the widget reads shortcuts.

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

QString texto_visible(QWidget* widget);
QString texto_visible(QMenu* menu, QAction* entrada);

// Stored names that a widget could take for a shortcut, for bold markup or
// for a picture.
inline const QStringList NOMBRES_ENGANOSOS = {"A&b", "<b>Promo</b>", "<img src=\"x.png\">"};
