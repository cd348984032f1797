// Part of the order screen itself: the rows that show the current order,
// the total display, the client-field rule and the discount and observation
// dialogs. The order's lines live in PedidoActual; these are its widgets.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "store/mesas/mesas_datos.h"
#include "ui/comun/etiqueta_ajustada.h"
#include "ui/comun/tema.h"
#include "ui/usuario.h"
#include "ui/venta/dialogo_descuento.h"
#include "ui/venta/dialogo_observacion.h"

namespace {

constexpr int ANCHO_TEXTO_FILA = 180;

}  // namespace

void UsuarioWindow::add_to_order(const std::string& name, double price, bool cargar)
{
    agregar_fila(name, price, cargar);
    pedido_.add_to_order(name, price, cargar);
    update_total();
}

void UsuarioWindow::agregar_fila(const std::string& name, double price, bool cargar)
{
    auto* fila = new QFrame(order_list->widget());
    fila->setObjectName("fila_pedido");
    auto* contenido = new QHBoxLayout(fila);
    contenido->setContentsMargins(0, 0, 5, 0);

    auto* etiqueta = new EtiquetaAjustada(QString::fromStdString(texto_linea(name, price)), fila);
    etiqueta->setObjectName("texto_linea");
    // Wraps at a fixed width; the free width of the row stays to its right.
    etiqueta->setFixedWidth(ANCHO_TEXTO_FILA);
    contenido->addWidget(etiqueta);
    contenido->addStretch();

    if (cargar) {
        etiqueta->setStyleSheet("color: gray;");
        auto* candado = new QLabel("🔒", fila);
        candado->setObjectName("candado");
        contenido->addWidget(candado);
    } else {
        auto* quitar = new QPushButton("❌", fila);
        quitar->setObjectName("btn_quitar");
        quitar->setFixedSize(35, 28);
        colorear_boton(quitar, "#aa3333", "#882222");
        connect(quitar, &QPushButton::clicked, this, [this, fila, price, name] { remove_item(fila, price, name); });
        contenido->addWidget(quitar);
    }
    // Above the stretch that keeps the rows at the top of the list.
    filas_pedido_->insertWidget(filas_pedido_->count() - 1, fila);
}

void UsuarioWindow::update_total()
{
    // From the lines in order, as the sale adds them: the running total can
    // drift by a hair after removals.
    total_label->setText(QString::fromStdString(texto_total(subtotal_de(order_items), descuento)));
    discount_label->setText(QString::fromStdString(texto_descuento(descuento)));
}

void UsuarioWindow::remove_item(QWidget* fila, double price, const std::string& name)
{
    quitar_fila(fila);
    pedido_.remove_item(name, price);
    update_total();
}

void UsuarioWindow::reset_order()
{
    // Every caller also lets go of the table.
    sin_enviar_label->hide();
    quitar_filas();
    pedido_.reset_order();
    update_total();
}

void UsuarioWindow::mostrar_pedido()
{
    quitar_filas();
    for (const LineaPedido& linea : order_items) agregar_fila(linea.name, linea.price, linea.bloqueado);
    update_total();
}

void UsuarioWindow::quitar_filas()
{
    // The stretch below the rows stays.
    while (filas_pedido_->count() > 1) quitar_fila(filas_pedido_->itemAt(0)->widget());
}

void UsuarioWindow::quitar_fila(QWidget* fila)
{
    // The row's own remove button may be the one being clicked, so the row
    // leaves the list now and is deleted once the click is over.
    filas_pedido_->removeWidget(fila);
    fila->hide();
    fila->deleteLater();
}

void UsuarioWindow::on_cliente_change(QKeyEvent*)
{
    if (!recortar(entry_cliente->text()).isEmpty()) return;
    reset_order();
    mesa_actual.reset();
}

void UsuarioWindow::apply_discount()
{
    auto* dialogo = new DialogoDescuento(this, entorno_.dialogos);
    connect(dialogo, &DialogoDescuento::aplicado, this, [this, dialogo](int valor) {
        proteger([&] {
            if (mesa_actual) guardar_descuento_mesa(consulta(), *mesa_actual, valor);
            descuento = valor;
            update_total();
            dialogo->accept();
        });
    });
    dialogo->abrir();
}

void UsuarioWindow::add_observation()
{
    auto* dialogo = new DialogoObservacion(this, observation);
    connect(dialogo, &DialogoObservacion::guardado, this, [this, dialogo](const std::string& texto) {
        proteger([&] {
            if (mesa_actual) guardar_observacion_mesa(consulta(), *mesa_actual, texto);
            observation = texto;
            dialogo->accept();
        });
    });
    dialogo->abrir();
}
