/*
 * Turns the current order into document data and checks it before a pre-bill or ticket is written.
 * A trimmed client is required, a pre-bill must be confirmed, and the order must have lines. The
 * order overload only copies fields into DatosDocumento and passes them to the second overload.
 * That overload writes the file, delivers it with the write time and the optional ticket number,
 * and reports success. A write that throws ends in an error box, and nothing is delivered.
 */
#include "ui/documentos/documentos.h"

#include "core/documentos/documento_pedido.h"
#include "ui/entorno.h"
#include "ui/impresion/impresion_ticket.h"

namespace {

// Only each line's name and price are copied into the document lines, in the order's order.
DatosDocumento datos_del_pedido(const QString& cliente, const std::vector<LineaPedido>& lineas, int descuento,
                                const std::string& observacion, std::optional<std::string> metodo_pago,
                                bool es_precuenta)
{
    DatosDocumento datos;
    datos.es_precuenta = es_precuenta;
    datos.cliente = cliente.toStdString();
    datos.descuento = descuento;
    datos.observacion = observacion;
    datos.metodo_pago = std::move(metodo_pago);
    for (const LineaPedido& linea : lineas) datos.lineas.push_back({linea.name, linea.price});
    return datos;
}

}  // namespace

void generar_documento(QWidget* ventana, Entorno& entorno, const PedidoActual& pedido, const QString& texto_cliente,
                       std::optional<std::string> metodo_pago, bool es_precuenta, std::optional<long long> numero)
{
    generar_documento(ventana, entorno,
                      datos_del_pedido(texto_cliente, pedido.order_items, pedido.descuento, pedido.observation,
                                       std::move(metodo_pago), es_precuenta),
                      numero);
}

void generar_documento(QWidget* ventana, Entorno& entorno, DatosDocumento datos, std::optional<long long> numero)
{
    Dialogos& dialogos = entorno.dialogos;
    const QString cliente = recortar(QString::fromStdString(datos.cliente));
    if (cliente.isEmpty()) {
        dialogos.advertencia(ventana, "Atención", "Ingrese cliente o mesa.");
        return;
    }
    datos.cliente = cliente.toStdString();
    if (datos.es_precuenta
        && !dialogos.pregunta(ventana, "Confirmar Precuenta",
                              QString("¿Desea emitir la precuenta de %1?").arg(cliente)))
        return;
    // This is checked after the confirmation, so an empty pre-bill is first confirmed and then
    // refused.
    if (datos.lineas.empty()) {
        dialogos.advertencia(ventana, "Atención", "No hay productos en el pedido.");
        return;
    }

    // One instant is taken and given to both the writer and the delivery, so both use the same
    // time.
    const std::tm momento = entorno.reloj.ahora();
    std::string ruta;
    try {
        // If writing throws, the box shows the exception text and the function returns, so nothing
        // is delivered for a file that was not written.
        ruta = escribir_documento_pedido(entorno.rutas, datos, momento);
    } catch (const std::exception& e) {
        dialogos.error(ventana, "Error",
                       QString("No se pudo generar el archivo:\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Without a viewer the document is still written: nothing to tell.
    entregar_documento_pedido(entorno, ventana, datos, ruta, momento, numero);
    dialogos.informacion(
        ventana, "Éxito",
        QString("%1 generado correctamente en la carpeta correspondiente.").arg(palabra_tipo(datos.es_precuenta)));
}
