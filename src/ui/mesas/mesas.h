#pragma once
// Table orders on the order screen: the map, the occupied table's menu,
// loading a table's order into the current order and parking the order on
// its table. They change the current order and ask the screen, through its
// handles, to show what changed.
//
// Each entry of the occupied table's menu is one method here, bound to its
// entry in acciones_menu().

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QString>

#include "core/mesas/dividir_cuenta.h"
#include "core/venta/pedido_actual.h"
#include "store/consulta.h"
#include "store/impresion/comandas_datos.h"
#include "ui/entorno.h"
#include "ui/mesas/mapa_mesas.h"

class QPoint;
class QWidget;

// What the table operations need of the order screen beyond the order.
struct PantallaMesas {
    // Draws the order's rows and its total anew from the order.
    std::function<void()> recargar_pedido;
    // Writes the client field as the program, so its typing rule does not run.
    std::function<void(const QString& texto)> mostrar_cliente;
    std::function<void()> vaciar_cliente;
    // The screen's own "Emitir Ticket (Precuenta)" and "Finalizar Pedido".
    std::function<void()> emitir_precuenta;
    std::function<void()> finalizar;
    // "{n} sin enviar" beside the lines; hidden at 0. May be empty.
    std::function<void(long long n)> mostrar_sin_enviar;
    // "📨 Comandas sin enviar", after a send that may have kept one. May be
    // empty.
    std::function<void()> mostrar_guardadas;
};

class MesasPedido {
public:
    // `ventana` owns the map and every box; `consultar` is its query routine
    // over the database at `db_path`. `cuenta` is the signed-in account,
    // which sales, comandas and voids name.
    MesasPedido(Entorno& entorno, QWidget* ventana, Consulta consultar, std::string db_path, PedidoActual& pedido,
                PantallaMesas pantalla, std::string cuenta = {});

    void ver_mapa();
    void abrir_menu_mesa(const QPoint& event_pos, const QString& numero, const QString& estado);
    // Loads the table's stored order, keeps the lines not yet stored on top
    // of it and makes the table current; `mapa` (may be null) is closed.
    // False when the table could not be read: the order stays as it was and
    // the table does not become current.
    bool seleccionar_mesa(const QString& numero, QWidget* mapa);
    // Both load the table first and go no further when that fails.
    void emitir_precuenta_desde_mapa(const QString& numero);
    void finalizar_desde_mapa(const QString& numero);
    // "Ocupar Mesa" with the client field's text: parks the order on the
    // current table, or starts a stay for a client without a table.
    void ocupar_mesa(const QString& texto_cliente);

    // The occupied table's order goes to a free table, joins another
    // occupied table, or is split into parts paid one at a time. Each opens
    // its dialog and returns; a table chosen is refused, with its box, when
    // another terminal changed either table since.
    void mover_mesa(const QString& numero);
    void unir_mesa(const QString& numero);
    void dividir_cuenta(const QString& numero);

    // Comandas (ui/mesas/mesas_comandas.cpp). Each closes the map first.
    // "📨 Enviar pendientes": the table's unsent lines to their printers.
    void enviar_pendientes(const QString& numero);
    // "✖ Anular línea": the line and reason chosen, confirmed, and for a
    // sent line an administrator's password unless the account is one. A
    // line that changed in another terminal meanwhile reloads the dialog.
    void anular_linea(const QString& numero);
    // "🔁 Reimprimir comanda".
    void reimprimir_comanda(const QString& numero);
    // The table's lines with a destination that no comanda carried yet; 0
    // when they cannot be read.
    long long sin_enviar(const QString& numero);

    // The map last opened; its menu entries close it.
    QPointer<MapaMesas>& mapa_abierto() { return mapa_abierto_; }

private:
    MapaMesas::AccionesMenu acciones_menu();
    // Runs a menu entry's work; a failure gets its box over the order screen.
    void proteger(const std::function<void()>& trabajo);
    void mover_a(const QString& origen, const CuentaMesa& vista, const QString& destino);
    void unir_con(const QString& origen, const CuentaMesa& vista, const QString& destino);
    // The order on screen shows the table that now holds its lines.
    void seguir_mesa(const QString& antes, const QString& ahora);

    OrigenComanda origen_comanda(const std::string& mesa) const;
    // After a table's lines changed: the count beside the lines, and the
    // order reloaded when the table is the one on screen.
    void refrescar_si_actual(const QString& numero);
    // One round of "✖ Anular línea": true when the line chosen had changed
    // in another terminal and the lines should be shown again.
    bool anular_una_linea(const QString& numero);
    // True for an administrator's account, or once a password of one was
    // given; `autoriza` then names who authorised, if not the account.
    bool autorizar_anulacion(std::optional<std::string>& autoriza);

    Entorno& entorno_;
    QWidget* ventana_;
    Consulta consultar_;
    const std::string db_path_;
    PedidoActual& pedido_;
    PantallaMesas pantalla_;
    QPointer<MapaMesas> mapa_abierto_;
    const std::string cuenta_;
};
