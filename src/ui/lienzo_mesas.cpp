/*
 * Draws the floor plan's tables on a QGraphicsScene and reports mouse presses, moves and releases
 * in scene coordinates through signals. Each table is a rectangle, a centred label and an optional
 * resize handle. Each item is tagged through setData with a group "m_<id>" and a type. Every
 * lookup, move and resize finds a table's items by that group tag. The scene rectangle follows the
 * viewport, so scene and view coordinates meet at the top-left corner.
 */
#include "ui/lienzo_mesas.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>

namespace {

// Keys under which the items carry their tags (QGraphicsItem::setData).
constexpr int CLAVE_GRUPO = 0;
constexpr int CLAVE_TIPO = 1;

constexpr const char* TIPO_MESA = "mesa";
constexpr const char* TIPO_TEXTO = "texto";
constexpr const char* TIPO_HANDLE = "handle";
// The handle is a square of this side placed inside the table's bottom-right corner.
constexpr qreal LADO_HANDLE = 10;

void etiquetar(QGraphicsItem* item, const QString& grupo, const char* tipo)
{
    item->setData(CLAVE_GRUPO, grupo);
    item->setData(CLAVE_TIPO, QString(tipo));
}

// The mapping goes through the item's position, because mover_mesa shifts items with moveBy, which
// changes pos but not rect().
QRectF en_escena(const QGraphicsRectItem* item) { return item->mapRectToScene(item->rect()); }

// The inverse mapping: it sets rect in item coordinates so the item lands on the given scene
// rectangle despite any earlier move.
void poner_en_escena(QGraphicsRectItem* item, const QRectF& rect) { item->setRect(item->mapRectFromScene(rect)); }

QRectF rect_handle(const QRectF& mesa)
{
    // Example: a table at (100, 50) sized 80×60 gets its handle at (170, 100) sized 10×10.
    return {mesa.right() - LADO_HANDLE, mesa.bottom() - LADO_HANDLE, LADO_HANDLE, LADO_HANDLE};
}

void centrar(QGraphicsSimpleTextItem* texto, QPointF centro)
{
    // Subtracting the bounding box's centre puts the text's middle on `centro`, whatever the
    // label's length.
    texto->setPos(centro - texto->boundingRect().center());
}

}  // namespace

QString grupo_de(const QGraphicsItem* item) { return item ? item->data(CLAVE_GRUPO).toString() : QString(); }

QString tipo_de(const QGraphicsItem* item) { return item ? item->data(CLAVE_TIPO).toString() : QString(); }

// "m_42" gives the section after the first '_', "42", so 42. A tag with no '_' or no number after
// it gives 0.
long long id_de_grupo(const QString& grupo) { return grupo.section('_', 1).toLongLong(); }

LienzoMesas::LienzoMesas(const QColor& fondo, QWidget* parent) : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(fondo);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // A 1×1 placeholder until resizeEvent sets the real size.
    setSceneRect(0, 0, 1, 1);
}

void LienzoMesas::resizeEvent(QResizeEvent* evento)
{
    // A scene rectangle exactly the size of the view leaves nothing to
    // scroll: scene (0, 0) stays at the top-left corner whatever is drawn.
    setSceneRect(QRectF(QPointF(0, 0), viewport()->size()));
    QGraphicsView::resizeEvent(evento);
}

void LienzoMesas::borrar_todo() { scene()->clear(); }

void LienzoMesas::dibujar_mesa(long long id, const QString& etiqueta, const QRectF& rect, const AspectoMesa& aspecto)
{
    // This group tag is what items_de matches and what id_de_grupo reads back.
    const QString grupo = QString("m_%1").arg(id);

    auto* mesa = scene()->addRect(rect, QPen(aspecto.borde, 2), QBrush(aspecto.relleno));
    etiquetar(mesa, grupo, TIPO_MESA);

    auto* texto = scene()->addSimpleText(etiqueta, QFont("Arial", 10, QFont::Bold));
    texto->setBrush(Qt::white);
    centrar(texto, rect.center());
    etiquetar(texto, grupo, TIPO_TEXTO);

    // A table drawn without a handle has only two items; redimensionar_mesa then simply finds no
    // handle to move.
    if (!aspecto.con_handle) return;
    auto* handle = scene()->addRect(rect_handle(rect), QPen(Qt::black, 1), QBrush(QColor("#f1c40f")));
    etiquetar(handle, grupo, TIPO_HANDLE);
}

QGraphicsItem* LienzoMesas::item_en(const QPoint& punto) const
{
    // Returns the topmost item at a scene point; evento_de's positions are already scene points.
    return scene()->itemAt(punto, QTransform());
}

QList<QGraphicsItem*> LienzoMesas::items_en(const QPoint& punto) const { return scene()->items(QPointF(punto)); }

QList<QGraphicsItem*> LienzoMesas::items_de(const QString& grupo) const
{
    QList<QGraphicsItem*> items;
    // A linear scan over every item in the scene on each call.
    for (QGraphicsItem* item : scene()->items())
        if (grupo_de(item) == grupo) items.append(item);
    return items;
}

QRectF LienzoMesas::rectangulo(const QString& grupo) const
{
    // Takes the first rectangle tagged "mesa"; a group with none gives an empty QRectF.
    for (QGraphicsItem* item : items_de(grupo))
        if (tipo_de(item) == TIPO_MESA) return en_escena(static_cast<QGraphicsRectItem*>(item));
    return {};
}

void LienzoMesas::mover_mesa(const QString& grupo, QPointF desplazamiento)
{
    // All of a group's items move together, so the label and handle keep their place on the table.
    for (QGraphicsItem* item : items_de(grupo)) item->moveBy(desplazamiento.x(), desplazamiento.y());
}

void LienzoMesas::redimensionar_mesa(const QString& grupo, const QRectF& rect)
{
    for (QGraphicsItem* item : items_de(grupo)) {
        const QString tipo = tipo_de(item);
        if (tipo == TIPO_MESA)
            poner_en_escena(static_cast<QGraphicsRectItem*>(item), rect);
        else if (tipo == TIPO_HANDLE)
            poner_en_escena(static_cast<QGraphicsRectItem*>(item), rect_handle(rect));
        else if (tipo == TIPO_TEXTO)
            centrar(static_cast<QGraphicsSimpleTextItem*>(item), rect.center());
    }
}

EventoPuntero LienzoMesas::evento_de(const QMouseEvent* evento) const
{
    // The scene point serves hit tests on items; the global point is the position on screen.
    return {mapToScene(evento->position().toPoint()).toPoint(), evento->globalPosition().toPoint()};
}

void LienzoMesas::mousePressEvent(QMouseEvent* evento) { emit pulsado(evento->button(), evento_de(evento)); }

// A quick second click is still a press of its own.
void LienzoMesas::mouseDoubleClickEvent(QMouseEvent* evento) { mousePressEvent(evento); }

void LienzoMesas::mouseMoveEvent(QMouseEvent* evento) { emit movido(evento->buttons(), evento_de(evento)); }

// Reports which button was released along with the pointer's scene and global positions.
void LienzoMesas::mouseReleaseEvent(QMouseEvent* evento) { emit soltado(evento->button(), evento_de(evento)); }
