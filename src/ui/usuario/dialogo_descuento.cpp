/*
 * A modal discount dialog that deletes itself on close. A validator refuses, as they are typed,
 * any text that descuento_aceptable rejects. Aplicar reads the field again with leer_descuento,
 * then either emits aplicado with the percentage or shows an error box and stays open.
 */
#include "ui/usuario/dialogo_descuento.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/pedido.h"
#include "entorno.h"
#include "ui/usuario/maquetacion.h"

QValidator::State ValidadorDescuento::validate(QString& entrada, int&) const
{
    // Only Acceptable or Invalid come back, never Intermediate, so the field refuses any keystroke
    // that would leave a rejected text.
    return descuento_aceptable(entrada) ? Acceptable : Invalid;
}

DialogoDescuento::DialogoDescuento(QWidget* padre, Dialogos& dialogos)
    : QDialog(padre), dialogos_(dialogos)
{
    setObjectName("dialogo_descuento");
    setWindowTitle("Descuento");
    setWindowModality(Qt::ApplicationModal);
    // Closing deletes the dialog, so no one may use a pointer to it after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(250, 180);

    auto* columna = new QVBoxLayout(this);
    columna->setSpacing(0);
    agregar(columna, new QLabel("Descuento %", this), 10, 10, Qt::AlignHCenter);

    campo_ = new QLineEdit(this);
    campo_->setObjectName("entry_descuento");
    campo_->setValidator(new ValidadorDescuento(campo_));
    agregar(columna, campo_, 0, 0);

    auto* aplicar = new QPushButton("Aplicar", this);
    aplicar->setObjectName("btn_aplicar");
    // The default button also takes Return pressed anywhere in the dialog.
    aplicar->setDefault(true);
    connect(aplicar, &QPushButton::clicked, this, &DialogoDescuento::confirmar);
    agregar(columna, aplicar, 10, 10, Qt::AlignHCenter);
    columna->addStretch();
}

void DialogoDescuento::abrir()
{
    show();
    raise();
    activateWindow();
    campo_->setFocus();
}

void DialogoDescuento::confirmar()
{
    const auto descuento = leer_descuento(campo_->text());
    // The text is parsed again here. On failure the dialog stays open with the field unchanged.
    if (!descuento) {
        dialogos_.error(this, "Error", "Ingrese un número válido");
        return;
    }
    // The dialog does not close itself; whoever listens to aplicado closes it.
    emit aplicado(*descuento);
}
