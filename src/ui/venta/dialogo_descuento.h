#pragma once
// The discount dialog: one field that only ever holds a percentage from 0 to
// 100, confirmed with "Aplicar" or Return.

#include <QDialog>

class Dialogos;
class QLineEdit;

class DialogoDescuento : public QDialog {
    Q_OBJECT
public:
    DialogoDescuento(QWidget* padre, Dialogos& dialogos);

    // Shows it above the order screen with the focus in the field.
    void abrir();

signals:
    // A confirmed percentage. Whoever listens closes the dialog once it has
    // taken the value.
    void aplicado(int descuento);

private:
    void confirmar();

    Dialogos& dialogos_;
    QLineEdit* campo_;
};
