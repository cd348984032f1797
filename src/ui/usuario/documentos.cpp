/*
 * Builds a pre-bill or ticket for the current order. The client text is trimmed and required, a
 * pre-bill asks for confirmation, and an empty order is refused. Only then do the order's lines,
 * discount, observation and payment method become a DatosDocumento. The PDF is written with the
 * clock's current time. A write failure shows an error box and stops; otherwise the same data,
 * path and moment go on to delivery, and a success box follows.
 */
#include "ui/usuario/documentos.h"

#include "core/documento_pedido.h"
#include "ui/entorno.h"
#include "ui/impresion/impresion_ticket.h"

namespace {

DatosDocumento datos_del_pedido(const QString& cliente, const std::vector<LineaPedido>& lineas, int descuento,
                                const std::string& observacion, std::optional<std::string> metodo_pago,
                                bool es_precuenta)
{
    // The lines start empty here and are filled below, copying only each line's name and price.
    DatosDocumento datos{es_precuenta, cliente.toStdString(), {}, descuento, observacion, std::move(metodo_pago)};
    for (const LineaPedido& linea : lineas) datos.lineas.push_back({linea.name, linea.price});
    return datos;
}

}  // namespace

void generar_documento(QWidget* ventana, Entorno& entorno, const PedidoActual& pedido, const QString& texto_cliente,
                       std::optional<std::string> metodo_pago, bool es_precuenta, std::optional<long long> numero)
{
    Dialogos& dialogos = entorno.dialogos;
    const QString cliente = recortar(texto_cliente);
    // Checked before the pre-bill question, so an empty client never reaches the confirmation.
    if (cliente.isEmpty()) {
        dialogos.advertencia(ventana, "Atención", "Ingrese cliente o mesa.");
        return;
    }
    // Only a pre-bill asks; declining stops before anything is written.
    if (es_precuenta
        && !dialogos.pregunta(ventana, "Confirmar Precuenta",
                              QString("¿Desea emitir la precuenta de %1?").arg(cliente)))
        return;
    if (pedido.order_items.empty()) {
        dialogos.advertencia(ventana, "Atención", "No hay productos en el pedido.");
        return;
    }

    const DatosDocumento datos = datos_del_pedido(cliente, pedido.order_items, pedido.descuento, pedido.observation,
                                                  std::move(metodo_pago), es_precuenta);
    // Read once, so the written file and its delivery share the same moment.
    const std::tm momento = entorno.reloj.ahora();
    std::string ruta;
    try {
        ruta = escribir_documento_pedido(entorno.rutas, datos, momento);
    } catch (const std::exception& e) {
        dialogos.error(ventana, "Error",
                       QString("No se pudo generar el archivo:\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Without a viewer the document is still written: nothing to tell.
    entregar_documento_pedido(entorno, ventana, datos, ruta, momento, numero);
    // Reached only once the file was written and delivery has returned.
    dialogos.informacion(
        ventana, "Éxito",
        QString("%1 generado correctamente en la carpeta correspondiente.").arg(palabra_tipo(es_precuenta)));
}
