#pragma once
// The program's look: dark appearance with a blue accent, and the one place
// where button fill and hover colours become a style sheet.

#include <string>

#include <QString>

class QApplication;
class QAbstractButton;

constexpr const char* COLOR_ACENTO = "#1f6aa5";
constexpr const char* COLOR_ACENTO_HOVER = "#144870";

// Fusion style with a dark palette and the blue accent, for the whole process.
void aplicar_tema_oscuro(QApplication& app);

// Style sheet for a button with a fill, an optional hover fill and an
// optional text colour. An empty hover keeps the fill on hover.
QString estilo_boton(const QString& fondo, const QString& hover = {}, const QString& texto = {});

// Data (a stored name, a client) for a widget that reads keyboard shortcuts
// from its text (a button, a menu entry, a label with a buddy): an "&" in
// it is shown, not taken as a shortcut.
QString sin_atajos(const QString& texto);

// A button's text made from a product or category name, through sin_atajos.
QString texto_de_boton(const std::string& texto);

// Applies estilo_boton to the button.
void colorear_boton(QAbstractButton* boton, const QString& fondo, const QString& hover = {}, const QString& texto = {});
