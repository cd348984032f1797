/*
 * The sale screen's discount dialog: a modal window that deletes itself on close. Every edit of
 * its field is checked by descuento_aceptable, and its Aplicar button is also the default for
 * Return. Aplicar parses the field with leer_descuento and either emits aplicado or shows an error
 * box. The dialog stays open in both cases.
 */
#include "ui/venta/dialogo_descuento.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/venta/pedido.h"
#include "ui/comun/validador_tecleo.h"
#include "ui/entorno.h"
#include "ui/venta/maquetacion.h"

DialogoDescuento::DialogoDescuento(QWidget* padre, Dialogos& dialogos) : QDialog(padre), dialogos_(dialogos)
{
    setObjectName("dialogo_descuento");
    setWindowTitle("Descuento");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(250, 180);

    auto* columna = new QVBoxLayout(this);
    columna->setSpacing(0);
    auto* rotulo = new QLabel("Descuento %", this);
    agregar(columna, rotulo, 10, 10, Qt::AlignHCenter);

    campo_ = new QLineEdit(this);
    campo_->setObjectName("entry_descuento");
    // The label's text names the field for accessibility tools.
    campo_->setAccessibleName(rotulo->text());
    // Any edit that would leave something other than an empty text or a
    // discount from 0 to 100 is refused silently.
    campo_->setValidator(new ValidadorTecleo([](const QString& t) { return descuento_aceptable(t); }, campo_));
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
    if (!descuento) {
        // Shown for a text that passed typing but does not parse; the dialog stays open for
        // another try.
        dialogos_.error(this, "Error", "Ingrese un número válido");
        return;
    }
    // Emitting does not close the dialog; the listener does.
    emit aplicado(*descuento);
}
