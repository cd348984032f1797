/*
 * Sets the process-wide look and turns colours into Qt style sheets. aplicar_tema_oscuro installs
 * the Fusion style, a dark palette and an application style sheet that gives buttons the accent.
 * estilo_boton builds a per-button sheet, which colorear_boton applies; a widget's own sheet takes
 * precedence over the application's for that button. sin_atajos escapes ampersands in text that Qt
 * scans for shortcuts.
 */
#include "ui/comun/tema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void aplicar_tema_oscuro(QApplication& app)
{
    // Fusion draws widgets from the palette, so the colours set below take effect on every
    // platform.
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette p;
    const QColor fondo("#242424"), base("#1d1e1e"), texto("#dce4ee"), boton("#2b2b2b");
    p.setColor(QPalette::Window, fondo);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, fondo);
    p.setColor(QPalette::ToolTipBase, fondo);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::PlaceholderText, QColor("#9a9a9a"));
    p.setColor(QPalette::Button, boton);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(COLOR_ACENTO));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(COLOR_ACENTO));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor("#7a7a7a"));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#7a7a7a"));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#7a7a7a"));
    // Fusion etches disabled texts with the light colour; on a dark window
    // that shadow would make them look enabled.
    p.setColor(QPalette::Disabled, QPalette::Light, fondo);
    app.setPalette(p);
    // Buttons without colours of their own take the accent, as in the rest
    // of the dark appearance.
    app.setStyleSheet(QString("QPushButton { background-color: %1; color: white; border: none;"
                              " border-radius: 6px; padding: 4px 10px; }"
                              "QPushButton:hover { background-color: %2; }"
                              "QPushButton:disabled { background-color: #3a3a3a; color: #7a7a7a; }"
                              "QMenu::separator { height: 1px; background: #5a5a5a; margin: 4px 8px; }")
                          .arg(COLOR_ACENTO, COLOR_ACENTO_HOVER));
}

QString estilo_boton(const QString& fondo, const QString& hover, const QString& texto)
{
    // An empty text colour means white and an empty hover means the fill: estilo_boton("#c0392b")
    // gives fill and hover both #c0392b, with white text.
    const QString color_texto = texto.isEmpty() ? QString("white") : texto;
    const QString color_hover = hover.isEmpty() ? fondo : hover;
    return QString(
               "QPushButton { background-color: %1; color: %2; border: none; border-radius: 6px;"
               " padding: 4px 10px; }"
               "QPushButton:hover { background-color: %3; }")
        .arg(fondo, color_texto, color_hover);
}

void colorear_boton(QAbstractButton* boton, const QString& fondo, const QString& hover, const QString& texto)
{
    boton->setStyleSheet(estilo_boton(fondo, hover, texto));
}

// Each "&" is doubled, which Qt shows as one literal ampersand: "Té & café" becomes "Té && café"
// and displays unchanged.
QString sin_atajos(const QString& texto) { return QString(texto).replace("&", "&&"); }

QString texto_de_boton(const std::string& texto) { return sin_atajos(QString::fromStdString(texto)); }
