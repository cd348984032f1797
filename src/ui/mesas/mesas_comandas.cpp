// The comanda entries of the occupied table's menu: sending what is still
// unsent, voiding a line and reprinting the last comanda.

#include <QWidget>

#include "store/cuentas/cuentas_datos.h"
#include "store/mesas/mesas_datos.h"
#include "ui/impresion/comandas.h"
#include "ui/mesas/mesas.h"
#include "ui/venta/dialogo_anulacion.h"

// Builds the comanda's origin from the table, the signed-in account and the clock's current time,
// leaving the second member empty.
OrigenComanda MesasPedido::origen_comanda(const std::string& mesa) const
{
    return {mesa, {}, cuenta_, entorno_.reloj.ahora()};
}

long long MesasPedido::sin_enviar(const QString& numero) { return lineas_sin_enviar(consultar_, numero.toStdString()); }

void MesasPedido::refrescar_si_actual(const QString& numero)
{
    // Only the table on screen is reloaded; any other table's lines are not shown here.
    if (pedido_.mesa_actual != numero.toStdString()) return;
    // Reloading keeps the lines not yet stored and shows the count anew.
    seleccionar_mesa(numero, nullptr);
}

void MesasPedido::enviar_pendientes(const QString& numero)
{
    if (mapa_abierto_) mapa_abierto_->close();
    // False means this terminal has no kitchen or bar printer; the table is refreshed anyway.
    if (!enviar_comandas_mesa(entorno_, ventana_, db_path_, origen_comanda(numero.toStdString())))
        entorno_.dialogos.advertencia(ventana_, "Atención",
                                      "Esta terminal no tiene impresora de Cocina ni de Barra (🖨️ Impresoras).");
    refrescar_si_actual(numero);
}

void MesasPedido::reimprimir_comanda(const QString& numero)
{
    if (mapa_abierto_) mapa_abierto_->close();
    reimprimir_comanda_mesa(entorno_, ventana_, db_path_, numero.toStdString());
}

bool MesasPedido::autorizar_anulacion(std::optional<std::string>& autoriza)
{
    // An administrator's own account needs no password and leaves autoriza empty, so the void
    // names only the account.
    if (es_administrador(consultar_, cuenta_)) return true;
    const std::optional<QString> contrasena =
        entorno_.dialogos.pedir_contrasena(ventana_, "Autorización",
                                           "La línea ya se envió. Contraseña de un administrador:");
    // Cancelling the password box refuses the void without an error box.
    if (!contrasena) return false;
    // Holds the administrator matched by the password, or nothing; that value is both recorded on
    // the void and the answer.
    autoriza = administrador_con_contrasena(db_path_, contrasena->toStdString());
    if (!autoriza) entorno_.dialogos.error(ventana_, "Error", "La contraseña de administrador no es correcta.");
    return autoriza.has_value();
}

void MesasPedido::anular_linea(const QString& numero)
{
    if (mapa_abierto_) mapa_abierto_->close();
    // A line that changed in another terminal meanwhile is told, and the
    // dialog opens again on the lines as they are now.
    while (anular_una_linea(numero)) {
    }
    refrescar_si_actual(numero);
}

bool MesasPedido::anular_una_linea(const QString& numero)
{
    const std::string mesa = numero.toStdString();
    // Read anew each round, so a reopened dialog lists the lines as stored now.
    std::vector<LineaConComanda> lineas = lineas_con_comanda(db_path_, mesa);
    if (lineas.empty()) {
        entorno_.dialogos.informacion(ventana_, "Anular línea", "La mesa " + numero + " no tiene líneas guardadas.");
        return false;
    }
    DialogoAnulacion dialogo(ventana_, entorno_.dialogos, numero, std::move(lineas));
    // Closing the dialog, or accepting with no choice, changes nothing.
    if (dialogo.exec() != QDialog::Accepted || !dialogo.eleccion()) return false;
    const DialogoAnulacion::Eleccion eleccion = *dialogo.eleccion();
    const QString producto = QString::fromStdString(eleccion.linea.producto);
    QString pregunta = QString("¿Anular «%1» de la mesa %2?").arg(producto, numero);
    if (!eleccion.motivo.empty()) pregunta += "\nMotivo: " + QString::fromStdString(eleccion.motivo);
    if (!entorno_.dialogos.pregunta(ventana_, "Confirmar Anulación", pregunta)) return false;

    // autorizada_por starts empty and is filled only for a sent line a password authorised.
    Anulacion anulacion{mesa, eleccion.linea, eleccion.motivo, cuenta_, std::nullopt, entorno_.reloj.ahora()};
    if (eleccion.linea.enviada() && !autorizar_anulacion(anulacion.autorizada_por)) return false;
    // An unsent line has no comanda to reach; if this sender is called, it answers with that
    // message as its failure.
    EnviarComanda avisar = [](const Comanda&) -> std::optional<std::string> { return "la línea no se había enviado"; };
    if (eleccion.linea.enviada()) {
        // A sent line needs the printer settings so the sender can reach the printers; without
        // them nothing is voided.
        const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno_, ventana_);
        if (!ajustes) return false;
        avisar = enviador_de_comandas(entorno_, ventana_, *ajustes);
    }
    // The leading :: reaches the free function, which the member of the same name would hide.
    const std::optional<FalloAnulacion> fallo = ::anular_linea(db_path_, anulacion, avisar);
    if (!fallo) {
        entorno_.dialogos.informacion(ventana_, "Línea anulada", QString("«%1» se anuló.").arg(producto));
        return false;
    }
    entorno_.dialogos.error(ventana_, "Anulación no registrada", QString::fromStdString(fallo->motivo));
    return fallo->linea_cambiada;
}
