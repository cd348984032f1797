#pragma once
// The floor-plan editor: one canvas per sector on which the administrator
// creates tables at a point, drags them to move or resize them, renames and
// deletes them. Every change is stored as soon as it is made.
//
// From the keyboard: Tab on a canvas selects its tables in turn, the arrow
// keys move the selected table by 1 (with Shift by 10) without leaving the
// canvas, F2 renames it, Delete deletes it and the menu key opens its menu.
//
// The administration window opens it with its own query routine. It is modal, deletes itself when closed, and its own
// pop-ups are children of it so that they take input while it holds the grab.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>

#include "store/consulta.h"
#include "ui/entorno.h"
#include "ui/mesas/lienzo_mesas.h"

class QTabWidget;

class EditorMesas : public QDialog {
    Q_OBJECT
public:
    EditorMesas(Entorno& entorno, QWidget* root, Consulta consultar);

    QTabWidget* tabview() const { return tabview_; }
    const std::map<QString, LienzoMesas*>& canvas_dict() const { return canvas_dict_; }
    const QString& item_seleccionado() const { return item_seleccionado_; }
    const QString& sector_activo() const { return sector_activo_; }
    bool modo_redimensionar() const { return modo_redimensionar_; }

    void cargar_mesas_sector(const QString& sector);
    void click_derecho_canvas(const EventoPuntero& evento, const QString& sector);
    void crear_mesa(const EventoPuntero& evento, const QString& sector);
    void menu_mesa(const EventoPuntero& evento, long long id, const QString& sector);
    void cambiar_nombre_mesa(long long id, const QString& sector);
    void eliminar_mesa_click(long long id, const QString& sector);
    void iniciar_accion(const EventoPuntero& evento, const QString& grupo, const QString& sector);
    void procesar_accion(const EventoPuntero& evento, const QString& grupo, const QString& sector);
    void soltar_mesa(const EventoPuntero& evento, const QString& grupo, const QString& sector, long long id);
    void eliminar_mesa_teclado();
    void renombrar_mesa_teclado();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // The mouse work on a canvas. A left press on a table starts a drag of
    // that table, which every motion with the left button held continues and
    // the left release ends (and stores). A right press opens the table's
    // menu and then, off any table rectangle, the new-table dialog.
    void al_pulsar(const QString& sector, Qt::MouseButton boton, const EventoPuntero& evento);
    void al_mover(Qt::MouseButtons botones, const EventoPuntero& evento);
    void al_soltar(Qt::MouseButton boton, const EventoPuntero& evento);

    struct Arrastre {
        QString grupo;
        QString sector;
        long long id;
    };
    std::optional<Arrastre> arrastre_;

    // Why the name cannot be given to the table (nothing for a new one), or
    // nothing when it can.
    std::optional<QString> conflicto_de_nombre(const QString& nombre, std::optional<long long> propia);
    // Refuses, with its message, to delete a table that holds a parked order.
    bool avisar_pedido_guardado(long long id);
    // Asks, then deletes. False when the table was kept.
    bool borrar_mesa(long long id, const QString& pregunta);
    void conectar_teclado(LienzoMesas* lienzo, const QString& sector);
    // Makes the table the selected one, on its canvas and for the Delete key.
    void seleccionar(const QString& grupo, const QString& sector);
    // Runs a handler's work; a database that cannot be opened is reported.
    void proteger(const std::function<void()>& accion);

    Entorno& entorno_;
    Consulta consultar_;

    QTabWidget* tabview_ = nullptr;
    std::map<QString, LienzoMesas*> canvas_dict_;
    QString item_seleccionado_;
    QString sector_activo_;
    int last_x_ = 0;
    int last_y_ = 0;
    bool modo_redimensionar_ = false;
};
