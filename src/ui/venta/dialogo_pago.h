#pragma once
// The payment dialog: three buttons, one per payment method, in the order
// in which the methods are always offered.

#include <QDialog>
#include <QString>

class DialogoPago : public QDialog {
    Q_OBJECT
public:
    // Owned by the order screen, application-modal, deleted when closed.
    explicit DialogoPago(QWidget* padre);

    // Shows it with its top-left corner at half the screen's width less 150
    // and half its height less 125, wherever the order screen is.
    void abrir();

signals:
    // The word of the button pressed.
    void elegido(const QString& metodo);
};
