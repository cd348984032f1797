#pragma once
// One sector's canvas, shared by the floor-plan editor and the waiter's
// table map. Scene coordinates are the pixels from the canvas's top-left
// corner, the same system in which table positions are stored; the view
// never scrolls or re-centres, so items beyond the edges simply stay out of
// sight.
//
// A table is drawn as items that share its group tag "m_{id}": the
// rectangle (kind "mesa"), its label ("texto") and, in the editor, the
// resize handle in the bottom-right corner ("handle").
//
// The keyboard works on one table at a time, the focused one: Tab and
// Shift+Tab walk the tables in drawing order and then leave the canvas, and
// a ring marks the focused table while the keys lead. Assistive technology
// reads every table as a child of the canvas (lienzo_accesible.h).

#include <QAccessible>
#include <QColor>
#include <QGraphicsView>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

class QGraphicsItem;

// A pointer event: where on the canvas, and where on the screen.
struct EventoPuntero {
    QPoint pos;
    QPoint global;
};

// Group tag "m_{id}" and kind of a table's item; empty for anything else.
QString grupo_de(const QGraphicsItem* item);
QString tipo_de(const QGraphicsItem* item);
// The id after the underscore of a group tag.
long long id_de_grupo(const QString& grupo);

// How a table is drawn: fill and outline of its rectangle (the label is
// always white), and whether it carries the resize handle.
struct AspectoMesa {
    QColor relleno;
    QColor borde;
    bool con_handle = false;
};

// What a table is to the keyboard and to assistive technology. On the map a
// button: arrows move the focus, Return or Space acts on it. In the editor
// an item that is selected: arrows move the table itself.
enum class UsoMesas { Botones, Seleccionables };

class LienzoMesas : public QGraphicsView {
    Q_OBJECT
public:
    LienzoMesas(const QColor& fondo, UsoMesas uso, QWidget* parent = nullptr);

    UsoMesas uso() const { return uso_; }

    void borrar_todo();
    // Adds the table's items above everything drawn so far. The description
    // is read out after the label (on the map, the table's state).
    void dibujar_mesa(long long id, const QString& etiqueta, const QRectF& rect, const AspectoMesa& aspecto,
                      const QString& descripcion = {});

    // The topmost item at the point, or null.
    QGraphicsItem* item_en(const QPoint& punto) const;
    // Every item whose shape contains the point.
    QList<QGraphicsItem*> items_en(const QPoint& punto) const;

    // The table's rectangle in canvas coordinates (empty when not drawn).
    QRectF rectangulo(const QString& grupo) const;
    void mover_mesa(const QString& grupo, QPointF desplazamiento);
    // Gives the rectangle new corners and puts the handle and the name back
    // in the corner and the centre.
    void redimensionar_mesa(const QString& grupo, const QRectF& rect);

    // The tables drawn, by group tag, in drawing order.
    const QStringList& mesas() const { return orden_; }
    QString etiqueta(const QString& grupo) const;
    QString descripcion(const QString& grupo) const;
    // The table's rectangle in screen coordinates.
    QRect caja_en_pantalla(const QString& grupo) const;

    // The focused table, or empty when there is none or it is no longer drawn.
    QString mesa_enfocada() const;
    // Moves the focus to the table (empty: to none) and nothing more; how a
    // window keeps its own selection in step with the canvas.
    void enfocar_mesa(const QString& grupo);
    // Moves the focus to the table as Tab does: the ring shows, and
    // enfocada tells the window.
    void elegir_mesa(const QString& grupo);
    // What Return or Space does on the table: on the map it acts as a left
    // press, in the editor it chooses the table.
    void pulsar_mesa(const QString& grupo);
    // What the menu key or Shift+F10 does on the table: ask for its menu.
    void pedir_menu_mesa(const QString& grupo);

signals:
    void pulsado(Qt::MouseButton boton, const EventoPuntero& evento);
    void movido(Qt::MouseButtons botones, const EventoPuntero& evento);
    void soltado(Qt::MouseButton boton, const EventoPuntero& evento);

    // The keyboard (or assistive technology) chose the table.
    void enfocada(const QString& grupo);
    // A table was pressed from the keyboard, as the mouse button would: the
    // event is at the table's centre.
    void accionada(const QString& grupo, Qt::MouseButton boton, const EventoPuntero& evento);
    // The arrow keys moved the table (editor only); nothing is stored yet.
    void movida_con_teclado(const QString& grupo);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void drawForeground(QPainter* pintor, const QRectF& zona) override;

private:
    EventoPuntero evento_de(const QMouseEvent* evento) const;
    EventoPuntero evento_en(const QString& grupo) const;
    QList<QGraphicsItem*> items_de(const QString& grupo) const;
    QGraphicsItem* item_de(const QString& grupo, const QString& tipo) const;
    // The table paso places after the focused one in drawing order (the
    // first or the last when none is focused); empty past either end.
    QString vecina(int paso) const;
    void flecha(QPoint direccion, bool largo);
    void empujar_mesa(const QString& grupo, QPointF paso);
    void mostrar_anillo(bool visible);
    void avisar(QAccessible::Event tipo, const QString& grupo);

    UsoMesas uso_;
    QStringList orden_;
    QString enfocada_;
    // The ring shows only while the keys lead: a mouse press hides it, so
    // the mouse works on an unmarked plan as before.
    bool anillo_visible_ = false;
};
