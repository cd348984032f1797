// The pre-bill and the ticket of the current order. Writing one reads the
// order screen and changes nothing, on screen or in the database.

#include <QLineEdit>

#include "core/documento_pedido.h"
#include "ui/usuario.h"
#include "ui/usuario/impresion_ticket.h"

namespace {

DatosDocumento datos_del_pedido(const QString& cliente, const std::vector<LineaPedido>& lineas, int descuento,
                                const std::string& observacion, std::optional<std::string> metodo_pago,
                                bool es_precuenta)
{
    DatosDocumento datos{es_precuenta, cliente.toStdString(), {}, descuento, observacion, std::move(metodo_pago)};
    for (const LineaPedido& linea : lineas) datos.lineas.push_back({linea.name, linea.price});
    return datos;
}

}  // namespace

void UsuarioWindow::generar_ticket(std::optional<std::string> metodo_pago, bool es_precuenta)
{
    Dialogos& dialogos = entorno_.dialogos;
    const QString cliente = recortar(entry_cliente->text());
    if (cliente.isEmpty()) {
        dialogos.advertencia(this, "Atención", "Ingrese cliente o mesa.");
        return;
    }
    if (es_precuenta
        && !dialogos.pregunta(this, "Confirmar Precuenta", QString("¿Desea emitir la precuenta de %1?").arg(cliente)))
        return;
    if (order_items.empty()) {
        dialogos.advertencia(this, "Atención", "No hay productos en el pedido.");
        return;
    }

    const DatosDocumento datos =
        datos_del_pedido(cliente, order_items, descuento, observation, std::move(metodo_pago), es_precuenta);
    std::string ruta;
    try {
        ruta = escribir_documento_pedido(entorno_.rutas, datos, entorno_.reloj.ahora());
    } catch (const std::exception& e) {
        dialogos.error(this, "Error", QString("No se pudo generar el archivo:\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Without a viewer the document is still written: nothing to tell.
    entregar_documento_pedido(entorno_, this, datos, ruta);
    dialogos.informacion(this, "Éxito",
                         QString("%1 generado correctamente en la carpeta correspondiente.")
                             .arg(palabra_tipo(es_precuenta)));
}
