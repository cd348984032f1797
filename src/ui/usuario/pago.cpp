// Payment and finalisation: the payment dialog, the confirmation, the sale
// recorded in one go, the ticket and the cleared screen.

#include <QEventLoop>
#include <QLineEdit>

#include "store/venta_datos.h"
#include "ui/usuario.h"
#include "ui/usuario/dialogo_pago.h"

std::optional<std::string> UsuarioWindow::pedir_metodo_pago()
{
    // The dialog deletes itself when closed, so its destroyed signal is what ends the wait below.
    auto* dialogo = new DialogoPago(this);
    // Cleared first, so a dialog closed without a choice returns nothing rather than the previous
    // method.
    resultado_pago.reset();
    // Stores the method before closing, because the close deletes the dialog and so ends the wait.
    auto seleccionar = [this, dialogo](const QString& metodo) {
        resultado_pago = metodo.toStdString();
        dialogo->close();
    };
    connect(dialogo, &DialogoPago::elegido, this, seleccionar);

    // The window's close control also deletes the dialog, with no choice.
    QEventLoop espera;
    connect(dialogo, &QObject::destroyed, &espera, &QEventLoop::quit);
    dialogo->abrir();
    // A local event loop blocks this call while the application keeps handling events, until the
    // dialog is destroyed; resultado_pago then holds the choice or nothing.
    espera.exec();
    return resultado_pago;
}

void UsuarioWindow::finalize_order()
{
    Dialogos& dialogos = entorno_.dialogos;
    // Checks run in this order: empty order, client, payment dialog, confirmation. A cancel at
    // either dialog changes nothing.
    if (order_items.empty()) {
        dialogos.advertencia(this, "Atención", "No hay productos en el pedido.");
        return;
    }
    const QString cliente = recortar(entry_cliente->text());
    if (cliente.isEmpty()) {
        dialogos.advertencia(this, "Atención", "Ingrese cliente o mesa.");
        return;
    }
    const std::optional<std::string> metodo = pedir_metodo_pago();
    if (!metodo) return;
    const QString pago = QString::fromStdString(*metodo);
    if (!dialogos.pregunta(this, "Confirmar Finalización",
                           QString("¿Finalizar el pedido de: %1?\n\nPago: %2\nSe generará el ticket y se "
                                   "registrará la venta.")
                               .arg(cliente, pago)))
        return;

    // Nothing is printed or cleared unless the sale was recorded; registrar_la_venta has already
    // shown the failure box.
    if (!registrar_la_venta(*metodo)) return;
    // The sale stands whatever happens to its ticket.
    generar_ticket(metodo, false);
    // Cleared only after the ticket has been generated from the current order and client field.
    reset_order();
    entry_cliente->clear();
    dialogos.informacion(this, "Pedido finalizado", QString("Venta registrada como %1.").arg(pago));
}

bool UsuarioWindow::registrar_la_venta(const std::string& metodo)
{
    std::string error;
    try {
        // armar_venta or the recording may throw; any std::exception ends in the same error box as
        // a failed Resultado.
        Venta venta = armar_venta(order_items, descuento, metodo, entorno_.reloj.ahora(), mesa_actual);
        venta.cuenta = cuenta_;
        venta.cliente = recortar(entry_cliente->text()).toStdString();
        const Resultado r = registrar_venta(DB_PATH, venta);
        if (r.ok) {
            // The table leaves the screen only when the sale went through; on failure mesa_actual
            // stays, so the order can be finalised again.
            mesa_actual.reset();
            return true;
        }
        error = r.error;
    } catch (const std::exception& e) {
        error = e.what();
    }
    entorno_.dialogos.error(this, "Error",
                            QString("Ocurrió un error al finalizar el pedido:\n\n%1").arg(QString::fromUtf8(error)));
    return false;
}
