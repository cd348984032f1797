/*
 * The payment method dialog: a modal window, deleted on close, with a title and one coloured
 * button per entry of BOTONES. Each button emits elegido with its method name. abrir centres the
 * dialog on the parent's screen before showing it; choosing a method does not close it.
 */
#include "ui/venta/dialogo_pago.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/comun/tema.h"
#include "ui/venta/maquetacion.h"

namespace {

struct BotonPago {
    const char* metodo;
    const char* nombre;
    const char* relleno;
};

// Each entry holds the method shown and emitted, the object name, and the fill colour passed to
// colorear_boton.
const BotonPago BOTONES[] = {
    {"Efectivo", "btn_efectivo", "#27ae60"},
    {"Transferencia", "btn_transferencia", "#2980b9"},
    {"Tarjeta", "btn_tarjeta", "#8e44ad"},
};

constexpr int ANCHO = 300;
constexpr int ALTO = 250;

}  // namespace

DialogoPago::DialogoPago(QWidget* padre) : QDialog(padre)
{
    setObjectName("dialogo_pago");
    setWindowTitle("Método de Pago");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ANCHO, ALTO);

    auto* columna = new QVBoxLayout(this);
    columna->setSpacing(0);
    auto* titulo = new QLabel("Seleccione Método de Pago", this);
    titulo->setObjectName("titulo_pago");
    QFont letra("Arial");
    letra.setPixelSize(16);
    letra.setBold(true);
    titulo->setFont(letra);
    agregar(columna, titulo, 20, 20, Qt::AlignHCenter);

    for (const BotonPago& b : BOTONES) {
        auto* boton = new QPushButton(b.metodo, this);
        boton->setObjectName(b.nombre);
        // Return must not pick a method on its own.
        boton->setAutoDefault(false);
        colorear_boton(boton, b.relleno);
        // Copied into a QString, so the lambda holds its own value.
        const QString metodo = b.metodo;
        connect(boton, &QPushButton::clicked, this, [this, metodo] { emit elegido(metodo); });
        agregar(columna, boton, 5, 5, Qt::AlignHCenter);
    }
    columna->addStretch();
}

void DialogoPago::abrir()
{
    // Needs a parent widget. The centring uses the fixed size, not the current one: on a 1920×1080
    // screen the corner lands at 960−150, 540−125, that is 810, 415.
    const QSize pantalla = parentWidget()->screen()->geometry().size();
    move(pantalla.width() / 2 - ANCHO / 2, pantalla.height() / 2 - ALTO / 2);
    show();
    raise();
    activateWindow();
}
