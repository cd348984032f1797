#include "ui/venta/pago.h"

#include <QEventLoop>

#include "store/venta/venta_datos.h"
#include "ui/impresion/comandas.h"
#include "ui/venta/dialogo_pago.h"

std::optional<std::string> elegir_metodo_pago(QWidget* ventana)
{
    auto* dialogo = new DialogoPago(ventana);
    std::optional<std::string> elegido;
    auto seleccionar = [&elegido, dialogo](const QString& metodo) {
        elegido = metodo.toStdString();
        dialogo->close();
    };
    QObject::connect(dialogo, &DialogoPago::elegido, dialogo, seleccionar);

    // The window's close control also deletes the dialog, with no choice.
    QEventLoop espera;
    QObject::connect(dialogo, &QObject::destroyed, &espera, &QEventLoop::quit);
    dialogo->abrir();
    espera.exec();
    return elegido;
}

namespace {

// After the sale stands: the lines that no comanda carried, that is every
// line of a sale with no table and the lines never parked of a table's.
void enviar_comandas_de_venta(QWidget* ventana, Entorno& entorno, const std::string& db_path,
                              const PedidoActual& pedido, const std::string& cuenta, const std::string& cliente)
{
    std::vector<std::string> productos;
    for (const LineaPedido& l : pedido.sin_guardar()) productos.push_back(l.name);
    enviar_comandas_venta(entorno, ventana, db_path, {pedido.mesa_actual, cliente, cuenta, entorno.reloj.ahora()},
                          productos, pedido.observation);
}

}  // namespace

std::optional<long long> registrar_la_venta(QWidget* ventana, Entorno& entorno, const std::string& db_path,
                                            PedidoActual& pedido, const std::string& metodo, const std::string& cuenta,
                                            const std::string& cliente)
{
    std::string error;
    try {
        Venta venta =
            armar_venta(pedido.order_items, pedido.descuento, metodo, entorno.reloj.ahora(), pedido.mesa_actual);
        venta.cuenta = cuenta;
        venta.cliente = cliente;
        // A table's parked lines reach the kitchen before it is charged; a
        // printer that fails keeps its comanda to send again.
        if (pedido.mesa_actual)
            enviar_comandas_mesa(entorno, ventana, db_path,
                                 {pedido.mesa_actual, cliente, cuenta, entorno.reloj.ahora()});
        const Resultado r = registrar_venta(db_path, venta);
        if (r.ok) {
            enviar_comandas_de_venta(ventana, entorno, db_path, pedido, cuenta, cliente);
            pedido.mesa_actual.reset();
            return entero(r.filas.at(0).at(0));
        }
        error = r.error;
    } catch (const std::exception& e) {
        error = e.what();
    }
    entorno.dialogos.error(ventana, "Error",
                           QString("Ocurrió un error al finalizar el pedido:\n\n%1").arg(QString::fromUtf8(error)));
    return std::nullopt;
}
