#pragma once
// The administration window's modal pop-up. Return and Enter never press a
// default button here: each dialog decides what Return does, through its
// fields or through intro().

#include <QDialog>

class QPushButton;

class VentanaEmergente : public QDialog {
    Q_OBJECT
public:
    VentanaEmergente(QWidget* dueno, const QString& titulo, int ancho, int alto);

signals:
    // Return or Enter pressed anywhere in the pop-up and not taken by a field.
    void intro();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// Shows a new pop-up owned by `dueno`, brought to the front once the
// toolkit has placed it.
VentanaEmergente* abrir_emergente(QWidget* dueno, const QString& titulo, int ancho, int alto);

// A pop-up's button, found by its object name. Return never presses it on
// its own: that is the pop-up's intro().
QPushButton* boton_emergente(const QString& texto, const QString& nombre, QWidget* padre = nullptr);
