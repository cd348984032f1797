#pragma once
// The waiter's table map: one tab per sector with that sector's tables,
// coloured by the state they had when the map opened. A left press on a
// table selects it, a right press asks for its menu; what either does is up
// to the order screen, which also closes the map. From the keyboard, Return
// or Space on the focused table is the left press and the menu key or
// Shift+F10 the right one, with the table's centre for the pointer.
//
// The order screen opens it with
//     auto* mapa = new MapaMesas(entorno_, this, [this](const std::string& q, const Parametros& p) {
//         return db_query(q, p);
//     });
//     mapa->al_seleccionar([this, mapa](const QString& numero) { seleccionar_mesa(numero, mapa); });
//     mapa->al_menu([this](QPoint pos, const QString& numero, const QString& estado) { ... });
//     mapa->show();
// It is modal and deletes itself when closed. The constructor reads every
// sector and lets ErrorBD through when the database cannot be opened at all.

#include <functional>
#include <map>
#include <string>

#include <QDialog>
#include <QPoint>
#include <QString>

#include "store/consulta.h"
#include "ui/entorno.h"

class LienzoMesas;
class QMenu;
struct EventoPuntero;

class MapaMesas : public QDialog {
    Q_OBJECT
public:
    using Seleccion = std::function<void(const QString& numero)>;
    using PedidoDeMenu = std::function<void(const QPoint& global_pos, const QString& numero, const QString& estado)>;
    using AccionMesa = std::function<void(const QString& numero)>;

    // What the entries of an occupied table's menu do.
    struct AccionesMenu {
        AccionMesa ver_agregar;
        AccionMesa emitir_precuenta;
        AccionMesa finalizar;
        // Moving, joining and splitting; an entry without an action is left out.
        AccionMesa mover = {};
        AccionMesa unir = {};
        AccionMesa dividir = {};
        // Comandas; an entry whose action is empty is left out, and "📨
        // Enviar pendientes" shows only when hay_pendientes says so.
        AccionMesa enviar_pendientes = {};
        AccionMesa anular_linea = {};
        AccionMesa reimprimir_comanda = {};
        std::function<bool(const QString& numero)> hay_pendientes = {};
    };

    MapaMesas(Entorno& entorno, QWidget* owner, Consulta db_query);

    // Left press on a table.
    void al_seleccionar(Seleccion accion) { al_seleccionar_ = std::move(accion); }
    // Right press on a table, with the pointer's position on the screen and
    // the state read when the map opened.
    void al_menu(PedidoDeMenu accion) { al_menu_ = std::move(accion); }

    // Fills the menu anew and pops it up at the pointer, for an occupied
    // table only: other states have no menu.
    void abrir_menu_mesa(const QPoint& global_pos, const QString& numero, const QString& estado,
                         const AccionesMenu& acciones);

    QMenu* mesa_menu() const { return mesa_menu_; }
    LienzoMesas* canvas(const QString& sector) const { return canvas_.at(sector); }

private:
    struct Mesa {
        QString numero;
        QString estado;
    };

    void cargar_sector(const QString& sector);
    void al_pulsar(const QString& sector, Qt::MouseButton boton, const EventoPuntero& evento);
    void actuar(const QString& grupo, Qt::MouseButton boton, const QPoint& global_pos);
    void anadir_entrada(const QString& texto, const AccionMesa& accion, const QString& numero);

    Entorno& entorno_;
    Consulta db_query_;
    Seleccion al_seleccionar_;
    PedidoDeMenu al_menu_;
    std::map<QString, LienzoMesas*> canvas_;
    std::map<long long, Mesa> mesas_;  // by id, as the canvases tag them
    QMenu* mesa_menu_ = nullptr;
};
