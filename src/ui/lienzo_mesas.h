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

#include <QColor>
#include <QGraphicsView>
#include <QPoint>
#include <QRectF>
#include <QString>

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

class LienzoMesas : public QGraphicsView {
    Q_OBJECT
public:
    explicit LienzoMesas(const QColor& fondo, QWidget* parent = nullptr);

    void borrar_todo();
    // Adds the table's items above everything drawn so far.
    void dibujar_mesa(long long id, const QString& etiqueta, const QRectF& rect, const AspectoMesa& aspecto);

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

signals:
    void pulsado(Qt::MouseButton boton, const EventoPuntero& evento);
    void movido(Qt::MouseButtons botones, const EventoPuntero& evento);
    void soltado(Qt::MouseButton boton, const EventoPuntero& evento);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    EventoPuntero evento_de(const QMouseEvent* evento) const;
    QList<QGraphicsItem*> items_de(const QString& grupo) const;
};
