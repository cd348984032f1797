/*
 * Draws tables on a QGraphicsView as tagged scene items and turns the view's mouse and key input
 * into signals. Each table is a rectangle, a label and optionally a resize handle, all tagged with
 * the group string "m_<id>" and a type. Every lookup finds items by scanning those tags. orden_
 * keeps the drawing order that Tab, button-mode arrows and the accessibility children follow. The
 * focused table is drawn with a ring in the foreground: mouse presses hide the ring and keyboard
 * selection shows it. Mouse events are re-emitted in scene coordinates, and any key the canvas
 * does not handle goes on to the window.
 */
#include "ui/mesas/lienzo_mesas.h"

#include <QBrush>
#include <QFocusEvent>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "core/mesas/paso_teclado.h"

namespace {

// Keys under which the items carry their tags (QGraphicsItem::setData).
constexpr int CLAVE_GRUPO = 0;
constexpr int CLAVE_TIPO = 1;
// Only the rectangle item carries the description.
constexpr int CLAVE_DESCRIPCION = 2;

constexpr const char* TIPO_MESA = "mesa";
constexpr const char* TIPO_TEXTO = "texto";
constexpr const char* TIPO_HANDLE = "handle";
constexpr qreal LADO_HANDLE = 10;
constexpr qreal PASO_CORTO = 1;
constexpr qreal PASO_LARGO = 10;
constexpr qreal MARGEN_ANILLO = 4;

void etiquetar(QGraphicsItem* item, const QString& grupo, const char* tipo)
{
    item->setData(CLAVE_GRUPO, grupo);
    item->setData(CLAVE_TIPO, QString(tipo));
}

// After moveBy an item's rect() stays in item coordinates, so the position must be added. A rect
// (50,40,100,60) moved by (5,0) is (55,40,100,60) in the scene.
QRectF en_escena(const QGraphicsRectItem* item) { return item->mapRectToScene(item->rect()); }

// The inverse mapping makes a moved item land exactly on the scene rectangle it is given.
void poner_en_escena(QGraphicsRectItem* item, const QRectF& rect) { item->setRect(item->mapRectFromScene(rect)); }

QRectF rect_handle(const QRectF& mesa)
{
    // The handle is a 10x10 square inside the table's bottom-right corner. The table
    // (50,40,100,60) gets the handle (140,90,10,10).
    return {mesa.right() - LADO_HANDLE, mesa.bottom() - LADO_HANDLE, LADO_HANDLE, LADO_HANDLE};
}

// Subtracting the bounding box's centre puts the label's centre, not its corner, on the point.
void centrar(QGraphicsSimpleTextItem* texto, QPointF centro) { texto->setPos(centro - texto->boundingRect().center()); }

// The unit step of an arrow key, or a null point for any other key.
QPoint direccion_de(int tecla)
{
    // Every step has one non-zero component, so x + y is -1 or +1; flecha relies on this in button
    // mode.
    switch (tecla) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, -1};
    case Qt::Key_Down: return {0, 1};
    default: return {};
    }
}

bool es_tecla_de_menu(const QKeyEvent& evento)
{
    // Shift must be the only modifier; Ctrl+Shift+F10 is not a menu key.
    return evento.key() == Qt::Key_Menu || (evento.key() == Qt::Key_F10 && evento.modifiers() == Qt::ShiftModifier);
}

bool es_tecla_de_pulsar(const QKeyEvent& evento)
{
    return evento.key() == Qt::Key_Return || evento.key() == Qt::Key_Enter || evento.key() == Qt::Key_Space;
}

}  // namespace

// Empty floor (a null item) gives an empty group, which callers read as no table.
QString grupo_de(const QGraphicsItem* item) { return item ? item->data(CLAVE_GRUPO).toString() : QString(); }

QString tipo_de(const QGraphicsItem* item) { return item ? item->data(CLAVE_TIPO).toString() : QString(); }

// Everything after the first underscore is parsed: "m_42" gives 42. Text that is not a number
// gives 0.
long long id_de_grupo(const QString& grupo) { return grupo.section('_', 1).toLongLong(); }

LienzoMesas::LienzoMesas(const QColor& fondo, UsoMesas uso, QWidget* parent) : QGraphicsView(parent), uso_(uso)
{
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(fondo);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With no anchors and top-left alignment, scene (0,0) stays at the viewport's corner. The 1x1
    // rectangle lasts only until the first resize.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setSceneRect(0, 0, 1, 1);
}

void LienzoMesas::resizeEvent(QResizeEvent* evento)
{
    // A scene rectangle exactly the size of the view leaves nothing to
    // scroll: scene (0, 0) stays at the top-left corner whatever is drawn.
    setSceneRect(QRectF(QPointF(0, 0), viewport()->size()));
    QGraphicsView::resizeEvent(evento);
}

void LienzoMesas::borrar_todo()
{
    scene()->clear();
    orden_.clear();
    // An empty group makes the event refer to the canvas itself, telling readers that its children
    // changed.
    avisar(QAccessible::ObjectReorder, {});
}

void LienzoMesas::dibujar_mesa(long long id, const QString& etiqueta, const QRectF& rect, const AspectoMesa& aspecto,
                               const QString& descripcion)
{
    const QString grupo = QString("m_%1").arg(id);
    // Appending here makes the drawing order the Tab order and the accessibility order.
    orden_.append(grupo);

    // addRect puts the rectangle in item coordinates at position (0,0), so at first its rect()
    // equals its scene rectangle.
    auto* mesa = scene()->addRect(rect, QPen(aspecto.borde, 2), QBrush(aspecto.relleno));
    etiquetar(mesa, grupo, TIPO_MESA);
    mesa->setData(CLAVE_DESCRIPCION, descripcion);

    auto* texto = scene()->addSimpleText(etiqueta, QFont("Arial", 10, QFont::Bold));
    texto->setBrush(Qt::white);
    centrar(texto, rect.center());
    etiquetar(texto, grupo, TIPO_TEXTO);
    avisar(QAccessible::ObjectReorder, {});

    if (!aspecto.con_handle) return;
    // Added last, the handle stacks above the rectangle and label at equal Z, so item_en returns
    // the handle at its corner.
    auto* handle = scene()->addRect(rect_handle(rect), QPen(Qt::black, 1), QBrush(QColor("#f1c40f")));
    etiquetar(handle, grupo, TIPO_HANDLE);
}

QGraphicsItem* LienzoMesas::item_en(const QPoint& punto) const { return scene()->itemAt(punto, QTransform()); }

QList<QGraphicsItem*> LienzoMesas::items_en(const QPoint& punto) const { return scene()->items(QPointF(punto)); }

QList<QGraphicsItem*> LienzoMesas::items_de(const QString& grupo) const
{
    QList<QGraphicsItem*> items;
    // Every lookup scans all scene items, so its cost grows with the number of tables.
    for (QGraphicsItem* item : scene()->items())
        if (grupo_de(item) == grupo) items.append(item);
    return items;
}

QGraphicsItem* LienzoMesas::item_de(const QString& grupo, const QString& tipo) const
{
    for (QGraphicsItem* item : items_de(grupo))
        if (tipo_de(item) == tipo) return item;
    return nullptr;
}

QRectF LienzoMesas::rectangulo(const QString& grupo) const
{
    // The static_cast is valid because only rectangle items are tagged TIPO_MESA.
    auto* mesa = static_cast<QGraphicsRectItem*>(item_de(grupo, TIPO_MESA));
    return mesa ? en_escena(mesa) : QRectF();
}

void LienzoMesas::mover_mesa(const QString& grupo, QPointF desplazamiento)
{
    for (QGraphicsItem* item : items_de(grupo)) item->moveBy(desplazamiento.x(), desplazamiento.y());
    // The ring lies outside the items' own areas.
    if (anillo_visible_ && grupo == enfocada_) viewport()->update();
}

void LienzoMesas::redimensionar_mesa(const QString& grupo, const QRectF& rect)
{
    for (QGraphicsItem* item : items_de(grupo)) {
        const QString tipo = tipo_de(item);
        // The label is only recentred; its size does not change with the table.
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
    // The scene point serves hit tests and drags; the global point places pop-up menus.
    return {mapToScene(evento->position().toPoint()).toPoint(), evento->globalPosition().toPoint()};
}

void LienzoMesas::mousePressEvent(QMouseEvent* evento)
{
    // A mouse press hides the ring; keyboard selection shows it again.
    mostrar_anillo(false);
    emit pulsado(evento->button(), evento_de(evento));
}

// A quick second click is still a press of its own.
void LienzoMesas::mouseDoubleClickEvent(QMouseEvent* evento) { mousePressEvent(evento); }

void LienzoMesas::mouseMoveEvent(QMouseEvent* evento) { emit movido(evento->buttons(), evento_de(evento)); }

void LienzoMesas::mouseReleaseEvent(QMouseEvent* evento) { emit soltado(evento->button(), evento_de(evento)); }

QString LienzoMesas::etiqueta(const QString& grupo) const
{
    auto* texto = static_cast<QGraphicsSimpleTextItem*>(item_de(grupo, TIPO_TEXTO));
    return texto ? texto->text() : QString();
}

QString LienzoMesas::descripcion(const QString& grupo) const
{
    QGraphicsItem* mesa = item_de(grupo, TIPO_MESA);
    return mesa ? mesa->data(CLAVE_DESCRIPCION).toString() : QString();
}

QRect LienzoMesas::caja_en_pantalla(const QString& grupo) const
{
    QRect caja = rectangulo(grupo).toRect();
    // The view is never scaled, so only the corner needs mapping. Scene (50,40) with the viewport
    // at global (200,100) gives (250,140).
    caja.moveTopLeft(viewport()->mapToGlobal(mapFromScene(caja.topLeft())));
    return caja;
}

// After borrar_todo, enfocada_ still holds the old group, but it is no longer in orden_ and reads
// as empty.
QString LienzoMesas::mesa_enfocada() const { return orden_.contains(enfocada_) ? enfocada_ : QString(); }

void LienzoMesas::enfocar_mesa(const QString& grupo)
{
    enfocada_ = grupo;
    viewport()->update();
    if (hasFocus()) avisar(QAccessible::Focus, grupo);
    if (uso_ == UsoMesas::Seleccionables) avisar(QAccessible::Selection, grupo);
}

void LienzoMesas::elegir_mesa(const QString& grupo)
{
    mostrar_anillo(true);
    enfocar_mesa(grupo);
    emit enfocada(grupo);
}

void LienzoMesas::pulsar_mesa(const QString& grupo)
{
    // A Botones canvas reports a left press at the table's centre; any other canvas only selects
    // the table.
    if (uso_ == UsoMesas::Botones)
        emit accionada(grupo, Qt::LeftButton, evento_en(grupo));
    else
        elegir_mesa(grupo);
}

void LienzoMesas::pedir_menu_mesa(const QString& grupo) { emit accionada(grupo, Qt::RightButton, evento_en(grupo)); }

EventoPuntero LienzoMesas::evento_en(const QString& grupo) const
{
    const QPoint centro = rectangulo(grupo).center().toPoint();
    return {centro, viewport()->mapToGlobal(mapFromScene(centro))};
}

QString LienzoMesas::vecina(int paso) const
{
    if (orden_.isEmpty()) return {};
    const qsizetype actual = orden_.indexOf(mesa_enfocada());
    // With no focused table, a forward step starts at the first table and a backward step at the
    // last. With orden_ [m_1, m_2, m_3], m_3 focused and step +1, index 3 is out of range and the
    // result is empty.
    if (actual < 0) return paso > 0 ? orden_.first() : orden_.last();
    const qsizetype siguiente = actual + paso;
    return siguiente >= 0 && siguiente < orden_.size() ? orden_.at(siguiente) : QString();
}

void LienzoMesas::keyPressEvent(QKeyEvent* evento)
{
    const QPoint direccion = direccion_de(evento->key());
    if (!direccion.isNull()) {
        // Arrows are always consumed, even with no table focused, so they never move focus off the
        // canvas.
        flecha(direccion, evento->modifiers() & Qt::ShiftModifier);
        return;
    }
    const QString grupo = mesa_enfocada();
    if (!grupo.isEmpty() && es_tecla_de_menu(*evento)) {
        pedir_menu_mesa(grupo);
        return;
    }
    if (!grupo.isEmpty() && es_tecla_de_pulsar(*evento)) {
        pulsar_mesa(grupo);
        return;
    }
    // Anything else goes on to the window (the editor's Delete and F2).
    QGraphicsView::keyPressEvent(evento);
}

void LienzoMesas::flecha(QPoint direccion, bool largo)
{
    if (uso_ == UsoMesas::Botones) {
        // Left and Up give -1, Right and Down give +1, so the arrows walk the drawing order.
        const QString grupo = vecina(direccion.x() + direccion.y());
        if (!grupo.isEmpty()) elegir_mesa(grupo);
        return;
    }
    const QString grupo = mesa_enfocada();
    if (grupo.isEmpty()) return;
    empujar_mesa(grupo, QPointF(direccion) * (largo ? PASO_LARGO : PASO_CORTO));
    emit movida_con_teclado(grupo);
}

void LienzoMesas::empujar_mesa(const QString& grupo, QPointF paso)
{
    const QRectF r = rectangulo(grupo);
    const QRectF limite = sceneRect();
    // paso_dentro's results are taken as the new top-left, limited by the scene rectangle (the
    // viewport size). The offset passed to mover_mesa is their difference from the current corner.
    const qreal x = paso_dentro(r.left(), r.width(), limite.width(), paso.x());
    const qreal y = paso_dentro(r.top(), r.height(), limite.height(), paso.y());
    mostrar_anillo(true);
    mover_mesa(grupo, QPointF(x, y) - r.topLeft());
}

bool LienzoMesas::focusNextPrevChild(bool siguiente)
{
    if (hasFocus()) {
        const QString grupo = vecina(siguiente ? 1 : -1);
        // At either end vecina returns empty, and Qt moves focus to the next widget.
        if (!grupo.isEmpty()) {
            elegir_mesa(grupo);
            return true;
        }
    }
    return QGraphicsView::focusNextPrevChild(siguiente);
}

void LienzoMesas::focusInEvent(QFocusEvent* evento)
{
    QGraphicsView::focusInEvent(evento);
    // Tab comes in at the first table, Shift+Tab at the last; a click or a
    // window change keeps the table focused before.
    const bool hacia_atras = evento->reason() == Qt::BacktabFocusReason;
    if ((evento->reason() == Qt::TabFocusReason || hacia_atras) && !orden_.isEmpty())
        elegir_mesa(hacia_atras ? orden_.last() : orden_.first());
    viewport()->update();
    // Qt announces the canvas itself once this returns; the table must be
    // the last word, or a reader names the canvas and not the table.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The lambda checks again: focus may have gone by the time the queued call runs.
            if (hasFocus()) avisar(QAccessible::Focus, mesa_enfocada());
        },
        Qt::QueuedConnection);
}

void LienzoMesas::focusOutEvent(QFocusEvent* evento)
{
    QGraphicsView::focusOutEvent(evento);
    viewport()->update();
}

void LienzoMesas::mostrar_anillo(bool visible)
{
    // A repeated call with the same value skips the repaint.
    if (anillo_visible_ == visible) return;
    anillo_visible_ = visible;
    viewport()->update();
}

// Black under white dashes: seen on the map's dark floor and on the
// editor's light one alike.
void LienzoMesas::drawForeground(QPainter* pintor, const QRectF&)
{
    const QString grupo = mesa_enfocada();
    // The ring is drawn only if the canvas has focus, the ring is shown and the focused table is
    // still drawn.
    if (!hasFocus() || !anillo_visible_ || grupo.isEmpty()) return;
    const QRectF anillo = rectangulo(grupo).adjusted(-MARGEN_ANILLO, -MARGEN_ANILLO, MARGEN_ANILLO, MARGEN_ANILLO);
    pintor->setBrush(Qt::NoBrush);
    pintor->setPen(QPen(Qt::black, 3));
    pintor->drawRect(anillo);
    pintor->setPen(QPen(Qt::white, 1, Qt::DashLine));
    pintor->drawRect(anillo);
}

void LienzoMesas::avisar(QAccessible::Event tipo, const QString& grupo)
{
    // Without a reader listening, building the event's interfaces is wasted.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent aviso(this, tipo);
    // An unknown or empty group gives -1, which makes the event refer to the canvas itself.
    aviso.setChild(static_cast<int>(orden_.indexOf(grupo)));
    QAccessible::updateAccessibility(&aviso);
}
