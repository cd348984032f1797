/*
 * Carries out the order screen's table work: opening the map, loading a table's stored order into
 * the current one, parking an order on a table, and the menu's move, join and split. MesasPedido
 * keeps the map it last opened in mapa_abierto_; the menu's actions close it before opening their
 * own dialog, or after the table is loaded when they go through seleccionar_mesa. Store calls
 * either return a Resultado or throw std::runtime_error, and both kinds of failure end as error
 * dialogs over the order screen. After a table changes, seguir_mesa reloads it on screen when it
 * is the table the order currently shows.
 */
#include "ui/mesas/mesas.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/mesas/nombres_mesa.h"
#include "core/venta/pedido.h"
#include "store/mesas/dividir_datos.h"
#include "store/mesas/mesas_datos.h"
#include "store/mesas/mover_mesas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/impresion/comandas.h"
#include "ui/mesas/dialogo_dividir.h"
#include "ui/mesas/elegir_mesa.h"

namespace {

// Null is allowed: seguir_mesa passes nullptr, and mapa_abierto_ may be unset.
void cerrar(QWidget* ventana)
{
    if (ventana) ventana->close();
}

}  // namespace

// pedido_ and entorno_ are kept as references, so both must outlive this object.
MesasPedido::MesasPedido(Entorno& entorno, QWidget* ventana, Consulta consultar, std::string db_path,
                         PedidoActual& pedido, PantallaMesas pantalla, std::string cuenta)
    : entorno_(entorno),
      ventana_(ventana),
      consultar_(std::move(consultar)),
      db_path_(std::move(db_path)),
      pedido_(pedido),
      pantalla_(std::move(pantalla)),
      cuenta_(std::move(cuenta))
{
}

void MesasPedido::ver_mapa()
{
    // Each call builds a new dialog; mapa_abierto_ then names only the latest one.
    auto* mapa = new MapaMesas(entorno_, ventana_, consultar_);
    mapa_abierto_ = mapa;
    // The map itself is passed on so seleccionar_mesa closes it once the table has loaded, or
    // after reporting a failed read.
    mapa->al_seleccionar([this, mapa](const QString& numero) { seleccionar_mesa(numero, mapa); });
    mapa->al_menu([this](const QPoint& pos, const QString& numero, const QString& estado) {
        abrir_menu_mesa(pos, numero, estado);
    });
    mapa->show();
}

void MesasPedido::abrir_menu_mesa(const QPoint& event_pos, const QString& numero, const QString& estado)
{
    // Without a map ever opened, a menu request does nothing.
    if (mapa_abierto_) mapa_abierto_->abrir_menu_mesa(event_pos, numero, estado, acciones_menu());
}

// The lambdas fill AccionesMenu's fields in declaration order, from ver_agregar to hay_pendientes,
// so reordering either list binds entries to the wrong work. ver_agregar is not wrapped in
// proteger because seleccionar_mesa reports its own read failure.
MapaMesas::AccionesMenu MesasPedido::acciones_menu()
{
    // A failure after the selection is shown over the order screen: the map
    // has closed by then.
    return {
        [this](const QString& n) { seleccionar_mesa(n, mapa_abierto_); },
        [this](const QString& n) { proteger([&] { emitir_precuenta_desde_mapa(n); }); },
        [this](const QString& n) { proteger([&] { finalizar_desde_mapa(n); }); },
        [this](const QString& n) { proteger([&] { mover_mesa(n); }); },
        [this](const QString& n) { proteger([&] { unir_mesa(n); }); },
        [this](const QString& n) { proteger([&] { dividir_cuenta(n); }); },
        // Comandas.
        [this](const QString& n) { proteger([&] { enviar_pendientes(n); }); },
        [this](const QString& n) { proteger([&] { anular_linea(n); }); },
        [this](const QString& n) { proteger([&] { reimprimir_comanda(n); }); },
        [this](const QString& n) { return sin_enviar(n) > 0; },
    };
}

// Errors are shown over the order screen, not the map, which may already be closed.
void MesasPedido::proteger(const std::function<void()>& trabajo)
{
    atrapar_errores(entorno_.dialogos, ventana_, trabajo);
}

bool MesasPedido::seleccionar_mesa(const QString& numero, QWidget* mapa)
{
    const std::string nombre = numero.toStdString();
    // Both reads come first, so a failure leaves the order on screen as it
    // was: nothing of it is dropped for a table that could not be loaded.
    PedidoDeMesa guardado;
    // Only std::runtime_error is caught here; any other exception leaves this method with the
    // order untouched.
    try {
        guardado = leer_pedido_de_mesa(consultar_, nombre);
    } catch (const std::runtime_error& e) {
        // The map is closed before the error dialog, so the message appears over the order screen.
        cerrar(mapa);
        const QString motivo = QString::fromUtf8(e.what());
        entorno_.dialogos.error(ventana_, "Error", QString("No se pudo cargar la mesa %1:\n%2").arg(numero, motivo));
        return false;
    }

    // The unsaved lines are copied now because reset_order below clears them.
    const std::vector<LineaPedido> sin_guardar = pedido_.sin_guardar();

    pedido_.mesa_actual = nombre;
    pantalla_.mostrar_cliente(etiqueta_cliente(numero));
    // The order is rebuilt from scratch: stored lines first, then the lines carried over from the
    // screen. A table with two stored lines, shown while one unsaved line was on screen, ends with
    // three lines, the unsaved one last.
    pedido_.reset_order();
    // Without stored data the discount and observation keep whatever reset_order left.
    if (guardado.datos) {
        pedido_.descuento = guardado.datos->descuento;
        pedido_.observation = guardado.datos->observacion;
    }
    for (const LineaGuardada& linea : guardado.lineas) pedido_.add_to_order(linea.producto, linea.precio, true);
    for (const LineaPedido& linea : sin_guardar) pedido_.add_to_order(linea.name, linea.price, false);
    pantalla_.recargar_pedido();
    if (pantalla_.mostrar_sin_enviar) pantalla_.mostrar_sin_enviar(sin_enviar(numero));
    // The map closes last, only after the screen already shows the table.
    cerrar(mapa);
    return true;
}

void MesasPedido::emitir_precuenta_desde_mapa(const QString& numero)
{
    // The pre-bill is issued only when the table actually loaded; a failed read has already been
    // reported.
    if (seleccionar_mesa(numero, mapa_abierto_)) pantalla_.emitir_precuenta();
}

void MesasPedido::finalizar_desde_mapa(const QString& numero)
{
    if (seleccionar_mesa(numero, mapa_abierto_)) pantalla_.finalizar();
}

void MesasPedido::ocupar_mesa(const QString& texto_cliente)
{
    const QString cliente = recortar(texto_cliente);
    // An empty or blank name warns and opens the map so a table can be picked.
    if (cliente.isEmpty()) {
        entorno_.dialogos.advertencia(ventana_, "Atención",
                                      "Por favor, selecciona una mesa del mapa o ingresa un nombre.");
        ver_mapa();
        return;
    }
    // With no table chosen, the order is cleared from the screen and nothing is written.
    if (!pedido_.mesa_actual) {
        entorno_.dialogos.informacion(ventana_, "Pedido Local", "Iniciando estancia para: " + cliente);
        pantalla_.vaciar_cliente();
        pedido_.reset_order();
        pantalla_.recargar_pedido();
        return;
    }

    // On a failure the order stays on screen to be parked again.
    const Resultado r = ::ocupar_mesa(db_path_, pedido_);
    // mesa_actual is known to be set here, since the empty case returned above.
    const QString mesa = QString::fromStdString(*pedido_.mesa_actual);
    if (!r.ok) {
        const QString motivo = QString::fromStdString(r.error);
        entorno_.dialogos.error(ventana_, "Error", QString("No se pudo ocupar la mesa %1:\n%2").arg(mesa, motivo));
        return;
    }

    // Every line of the table no printer took yet goes to the kitchen and
    // the bar, not only those just stored; the table is parked whatever the
    // printers do.
    enviar_comandas_mesa(entorno_, ventana_, db_path_, origen_comanda(*pedido_.mesa_actual));
    entorno_.dialogos.informacion(ventana_, "Mesa Ocupada",
                                  QString("La Mesa %1 ahora está activa.\nEl pedido ha sido registrado.").arg(mesa));
    // Once parked, the screen is cleared and no table is current, so the unsent count drops to
    // zero.
    pedido_.reset_order();
    pantalla_.recargar_pedido();
    pantalla_.vaciar_cliente();
    pedido_.mesa_actual.reset();
    if (pantalla_.mostrar_sin_enviar) pantalla_.mostrar_sin_enviar(0);
}

void MesasPedido::mover_mesa(const QString& numero)
{
    // The map closes before the read, so a throw from this method is reported over the order
    // screen.
    cerrar(mapa_abierto_);
    const std::optional<CuentaMesa> vista = leer_cuenta_mesa(db_path_, numero.toStdString());
    if (!vista) throw std::runtime_error("La mesa " + numero.toStdString() + " ya no está en el plano.");
    auto* selector =
        new ElegirMesa(entorno_, ventana_, consultar_,
                       QString("Mover la %1 a una mesa libre").arg(etiqueta_mapa(numero)), "libre", numero);
    // The account is copied into the lambda as read now, so the move uses the state of the table
    // when the entry was chosen, not when the destination is picked.
    selector->al_elegir([this, numero, vista = *vista](const QString& destino) { mover_a(numero, vista, destino); });
    selector->show();
}

void MesasPedido::mover_a(const QString& origen, const CuentaMesa& vista, const QString& destino)
{
    const Resultado r = ::mover_mesa(db_path_, origen.toStdString(), vista, destino.toStdString());
    if (!r.ok) {
        entorno_.dialogos.error(
            ventana_, "Error",
            QString("No se pudo mover la %1:\n%2").arg(etiqueta_mapa(origen), QString::fromStdString(r.error)));
        return;
    }
    entorno_.dialogos.informacion(
        ventana_, "Mesa Movida",
        QString("El pedido de la %1 pasó a la %2.").arg(etiqueta_mapa(origen), etiqueta_mapa(destino)));
    // A screen showing the origin follows the order to the destination.
    seguir_mesa(origen, destino);
}

void MesasPedido::unir_mesa(const QString& numero)
{
    cerrar(mapa_abierto_);
    const std::optional<CuentaMesa> vista = leer_cuenta_mesa(db_path_, numero.toStdString());
    if (!vista) throw std::runtime_error("La mesa " + numero.toStdString() + " ya no está en el plano.");
    auto* selector =
        new ElegirMesa(entorno_, ventana_, consultar_,
                       QString("Unir la %1 con otra mesa ocupada").arg(etiqueta_mapa(numero)), "ocupada", numero);
    selector->al_elegir([this, numero, vista = *vista](const QString& destino) { unir_con(numero, vista, destino); });
    selector->show();
}

void MesasPedido::unir_con(const QString& origen, const CuentaMesa& vista, const QString& destino)
{
    // The destination is read at pick time; if it has left the plan, the throw aborts the join.
    const std::optional<CuentaMesa> vista_destino = leer_cuenta_mesa(db_path_, destino.toStdString());
    if (!vista_destino) throw std::runtime_error("La mesa " + destino.toStdString() + " ya no está en el plano.");
    int descuento = vista_destino->descuento;
    // Equal discounts need no question. When they differ and elegir returns false, the origin's
    // discount is kept: a destination at 10% joined with an origin at 0% ends at 0% if the second
    // choice is taken.
    if (vista.descuento != descuento) {
        const QString del_destino = QString("%1% (%2)").arg(descuento).arg(etiqueta_mapa(destino));
        const QString del_origen = QString("%1% (%2)").arg(vista.descuento).arg(etiqueta_mapa(origen));
        const bool destino_elegido = entorno_.dialogos.elegir(
            ventana_, "Descuentos distintos",
            QString("La %1 tiene %2 de descuento y la %3 tiene %4.\n¿Qué descuento conserva la mesa unida?")
                .arg(etiqueta_mapa(destino))
                .arg(QString::number(descuento) + "%")
                .arg(etiqueta_mapa(origen))
                .arg(QString::number(vista.descuento) + "%"),
            del_destino, del_origen);
        if (!destino_elegido) descuento = vista.descuento;
    }
    const Resultado r =
        unir_mesas(db_path_, origen.toStdString(), vista, destino.toStdString(), *vista_destino, descuento);
    if (!r.ok) {
        entorno_.dialogos.error(
            ventana_, "Error",
            QString("No se pudo unir la %1:\n%2").arg(etiqueta_mapa(origen), QString::fromStdString(r.error)));
        return;
    }
    entorno_.dialogos.informacion(
        ventana_, "Mesas Unidas",
        QString("Los productos de la %1 pasaron a la %2.").arg(etiqueta_mapa(origen), etiqueta_mapa(destino)));
    // A screen on the origin moves to the destination, and a screen already on the destination
    // reloads it to show the joined lines.
    seguir_mesa(origen, destino);
    seguir_mesa(destino, destino);
}

void MesasPedido::dividir_cuenta(const QString& numero)
{
    cerrar(mapa_abierto_);
    auto* dialogo = new DialogoDividir(entorno_, ventana_, db_path_, numero, cuenta_);
    // A part's charge sends the table's comandas first.
    dialogo->al_cambiar([this, numero] {
        // After any change the dialog reports, the table is reloaded if it is on screen, and the
        // saved orders are refreshed when that callback is set.
        seguir_mesa(numero, numero);
        if (pantalla_.mostrar_guardadas) pantalla_.mostrar_guardadas();
    });
    // When cargar fails, the dialog is closed without ever being shown.
    if (!dialogo->cargar()) {
        dialogo->close();
        return;
    }
    dialogo->show();
}

void MesasPedido::seguir_mesa(const QString& antes, const QString& ahora)
{
    // mesa_actual is optional: the comparison holds only when a table is set and has that number.
    // No map is open here, hence nullptr.
    if (pedido_.mesa_actual == antes.toStdString()) seleccionar_mesa(ahora, nullptr);
}
