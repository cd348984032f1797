/*
 * Reads accessible names from the interfaces Qt publishes for the widgets under a root. It
 * collects the names of the text fields, and it lists the buttons whose name differs from their
 * displayed text once shortcut ampersands are removed.
 */
#include "soporte/accesible.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// What a button shows of its text: "&&" is one "&", and a single "&" only
// marks the letter of the shortcut.
QString texto_mostrado(const QString& texto)
{
    QString mostrado;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // An '&' skips to the next character, which is kept as it is: "&&" gives "&" and "&Save"
        // gives "Save", while a trailing '&' has nothing after it and stays.
        if (texto[i] == '&' && i + 1 < texto.size()) ++i;
        mostrado += texto[i];
    }
    return mostrado;
}

}  // namespace

QAccessibleInterface* interfaz(QObject* objeto) { return QAccessible::queryAccessibleInterface(objeto); }

QStringList nombres_de_campos(QWidget* raiz)
{
    QStringList nombres;
    for (QWidget* w : raiz->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            nombres << interfaz(w)->text(QAccessible::Name);
    return nombres;
}

QStringList botones_mal_nombrados(QWidget* raiz)
{
    QStringList mal;
    for (QAbstractButton* boton : raiz->findChildren<QAbstractButton*>()) {
        const QString mostrado = texto_mostrado(boton->text());
        const QString nombre = interfaz(boton)->text(QAccessible::Name);
        if (nombre != mostrado) mal << mostrado + " → " + nombre;
    }
    return mal;
}
