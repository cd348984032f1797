/*
 * Backs the administration window's product rows. ModeloProductos holds the rows read so far and
 * one background per row, and asks its LeerPagina for the next page when the view calls fetchMore.
 * DelegadoProducto paints each cell as its slice of one rounded frame per row, using the geometry
 * below. ListaProductos lays the rows out at a fixed height, turns a left press inside a row's
 * frame into fila_pulsada, and lifts the model's pause on a user scroll so that a failed page is
 * read again. crear_encabezado_productos builds the header from the same widths, so its labels sit
 * over the cells. Until reemplazar has given a first page, hay_mas_ stays false and no later page
 * is read.
 */
#include "ui/catalogo/lista_productos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/comun/dinero.h"

namespace {

// Geometry shared by the header and the rows.
constexpr int MARGEN_X = 10;
constexpr int MARGEN_ARRIBA = 5;
constexpr int MARGEN_ABAJO = 5;
constexpr int RELLENO_NOMBRE = 10;
constexpr int ANCHO_NOMBRE = 200;
constexpr int ANCHO_PRECIO = 100;
constexpr int ANCHO_CATEGORIA = 150;
constexpr int ALTO_ETIQUETA = 28;
// 5 + 28 + 5 = 38 pixels per row; the view's fixed section size uses it, so every row's frame is
// 28 high.
constexpr int ALTO_FILA = MARGEN_ARRIBA + ALTO_ETIQUETA + MARGEN_ABAJO;
constexpr int RADIO_MARCO = 6;

// Where each column's text sits inside its cell. The name's cell also holds
// the frame's left margin and the padding on both sides of the name; the
// category's cell stretches to the frame's right end.
struct Columna {
    int sangria;
    int ancho;
    Qt::Alignment alineacion;
};

// Indexed by ModeloProductos::Columna, so the order here must follow ColNombre, ColPrecio,
// ColCategoria.
constexpr Columna COLUMNAS[ModeloProductos::COLUMNAS] = {
    {MARGEN_X + RELLENO_NOMBRE, ANCHO_NOMBRE, Qt::AlignLeft},
    {0, ANCHO_PRECIO, Qt::AlignHCenter},
    {0, ANCHO_CATEGORIA, Qt::AlignHCenter},
};
// 10 + 10 + 200 + 10 = 230: the name column's width in both the table and the header, so the price
// column starts at 230 in each.
constexpr int ANCHO_CELDA_NOMBRE = MARGEN_X + RELLENO_NOMBRE + ANCHO_NOMBRE + RELLENO_NOMBRE;

QString qtexto(const Valor& v)
{
    const std::string s = texto(v);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void ModeloProductos::reemplazar(Filas primera, LeerPagina siguientes)
{
    beginResetModel();
    leer_ = std::move(siguientes);
    // A full page of 50 means more may follow; 49 means the catalogue ended. With exactly 50 and
    // nothing after, the next read comes back empty and only then clears hay_mas_.
    hay_mas_ = static_cast<int>(primera.size()) == FILAS_POR_PAGINA;
    // A pause left by the previous contents would otherwise block the first later page.
    en_pausa_ = false;
    filas_ = std::move(primera);
    fondos_.assign(filas_.size(), FondoFila::Marco);
    endResetModel();
}

bool ModeloProductos::canFetchMore(const QModelIndex& padre) const
{
    // The table is flat, so only the root can grow.
    return !padre.isValid() && hay_mas_ && !en_pausa_;
}

void ModeloProductos::fetchMore(const QModelIndex& padre)
{
    if (!canFetchMore(padre)) return;
    // The page goes on from the last id shown, not from a row count: rows
    // added or deleted meanwhile by another instance shift nothing.
    const long long ultimo = entero(filas_.back().at(0));
    // At the largest id, ultimo + 1 would overflow, and no later id can exist anyway.
    if (ultimo == std::numeric_limits<long long>::max()) {
        hay_mas_ = false;
        return;
    }
    std::optional<Filas> leida = leer_(ultimo + 1, FILAS_POR_PAGINA);
    if (!leida) {
        // The view asks again on every relayout; the pause keeps a failed read from being retried,
        // and reported, until reanudar.
        en_pausa_ = true;
        return;
    }
    Filas& pagina = *leida;
    hay_mas_ = static_cast<int>(pagina.size()) == FILAS_POR_PAGINA;
    // hay_mas_ is already false here, and inserting an empty range would be invalid.
    if (pagina.empty()) return;
    const int primera = rowCount();
    beginInsertRows({}, primera, primera + static_cast<int>(pagina.size()) - 1);
    for (Fila& f : pagina) filas_.push_back(std::move(f));
    // Keeps fondos_ exactly as long as filas_, which data() and fondo() index alike.
    fondos_.resize(filas_.size(), FondoFila::Marco);
    endInsertRows();
}

void ModeloProductos::poner_fondo(int i, FondoFila fondo)
{
    fondos_.at(i) = fondo;
    // The frame spans every cell, so all columns must repaint, not only the first.
    emit dataChanged(index(i, 0), index(i, COLUMNAS - 1), {RolFondo});
}

int ModeloProductos::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloProductos::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : COLUMNAS; }

QVariant ModeloProductos::data(const QModelIndex& indice, int rol) const
{
    // An index from a reset model may point past the rows.
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    if (rol == RolFondo) return static_cast<int>(fondos_[indice.row()]);
    if (rol != Qt::DisplayRole) return {};
    const Fila& f = filas_[indice.row()];
    switch (indice.column()) {
    case ColNombre: return qtexto(f.at(1));
    case ColPrecio: return QString("$") + QString::fromStdString(texto_dinero(real(f.at(2))));
    case ColCategoria: return qtexto(f.at(3));
    default: return {};
    }
}

void DelegadoProducto::paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    // opcion.widget is taken to be the ListaProductos that installed this delegate; the frame
    // depends on the viewport's width, not on this cell.
    const auto* lista = static_cast<const ListaProductos*>(opcion.widget);
    const QRect marco = lista->marco_de_fila(indice.row());
    pintor->save();
    // Each cell draws its own part of the row's frame.
    pintor->setClipRect(opcion.rect);
    pintor->setRenderHint(QPainter::Antialiasing);
    const auto fondo = static_cast<FondoFila>(indice.data(ModeloProductos::RolFondo).toInt());
    if (fondo != FondoFila::Transparente) {
        QPainterPath camino;
        // The whole row's frame is filled in every cell; the clip keeps only this cell's slice, so
        // the slices join into one rounded shape.
        camino.addRoundedRect(QRectF(marco), RADIO_MARCO, RADIO_MARCO);
        pintor->fillPath(camino, QColor(fondo == FondoFila::Resaltado ? COLOR_RESALTADO : COLOR_FONDO_FILA));
    }
    const Columna& columna = COLUMNAS[indice.column()];
    // For the name in a cell starting at 0 and a frame at y 5, the text box runs from x 20 to 220
    // and from y 5 to 33.
    const QRect caja(opcion.rect.left() + columna.sangria, marco.top(), columna.ancho, marco.height());
    pintor->setPen(opcion.palette.color(QPalette::WindowText));
    pintor->setFont(opcion.font);
    const QString t = indice.data(Qt::DisplayRole).toString();
    pintor->drawText(caja, columna.alineacion | Qt::AlignVCenter,
                     opcion.fontMetrics.elidedText(t, Qt::ElideRight, columna.ancho));
    pintor->restore();
}

ListaProductos::ListaProductos(QWidget* padre) : QTableView(padre)
{
    horizontalHeader()->hide();
    // The category cell stretches, so the frame and the last column reach the right end of the
    // viewport.
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(ALTO_FILA);
    setShowGrid(false);
    setWordWrap(false);
    // actionTriggered fires only on the user's scroll bar use, so the view's own scrolling never
    // lifts the pause.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { reanudar_lectura(); });
    // Rows are chosen by the press handler; the selection model only tells
    // assistive technology which row is the selected one.
    setSelectionMode(QAbstractItemView::NoSelection);
    // With NoSelection the user cannot select, but marcar_fila still selects whole rows through
    // the selection model.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent rows must show the window behind the list.
    viewport()->setAutoFillBackground(false);
    // The frame is the whole highlight; the style's own would fill the
    // margins around it.
    QPalette colores = palette();
    colores.setColor(QPalette::Highlight, Qt::transparent);
    setPalette(colores);
    setItemDelegate(new DelegadoProducto(this));
}

void ListaProductos::setModel(QAbstractItemModel* modelo)
{
    QTableView::setModel(modelo);
    // Sections exist only once a model is set, so the widths cannot be set in the constructor.
    horizontalHeader()->resizeSection(ModeloProductos::ColNombre, ANCHO_CELDA_NOMBRE);
    horizontalHeader()->resizeSection(ModeloProductos::ColPrecio, ANCHO_PRECIO);
}

QRect ListaProductos::marco_de_fila(int fila) const
{
    // The cell spans the whole viewport width, whatever the column, because the frame is drawn per
    // row. With a 600-wide viewport, row 0 gives (10, 5) with width 580 and height 28.
    const QRect celda(0, rowViewportPosition(fila), viewport()->width(), rowHeight(fila));
    return celda.adjusted(MARGEN_X, MARGEN_ARRIBA, -MARGEN_X, -MARGEN_ABAJO);
}

void ListaProductos::marcar_fila(int fila)
{
    selectionModel()->select(model()->index(fila, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListaProductos::reanudar_lectura()
{
    // Any other model has no pause to lift.
    if (auto* modelo = qobject_cast<ModeloProductos*>(model())) modelo->reanudar();
}

void ListaProductos::wheelEvent(QWheelEvent* evento)
{
    // The pause is lifted before the base handler scrolls, so a fetch set off by this scroll can
    // read.
    reanudar_lectura();
    QTableView::wheelEvent(evento);
    // At the end already the value does not change; the wheel still asks.
    if (verticalScrollBar()->value() == verticalScrollBar()->maximum() && model()->canFetchMore({}))
        model()->fetchMore({});
}

void ListaProductos::mousePressEvent(QMouseEvent* evento)
{
    // Accepted in every case, so the press never reaches the parent, even when it is ignored.
    evento->accept();
    if (!interactiva_ || evento->button() != Qt::LeftButton) return;
    const QPoint punto = evento->position().toPoint();
    const QModelIndex indice = indexAt(punto);
    // A press in the margins around a frame reports nothing.
    if (indice.isValid() && marco_de_fila(indice.row()).contains(punto)) emit fila_pulsada(indice.row());
}

QWidget* crear_encabezado_productos(QWidget* padre)
{
    auto* encabezado = new QWidget(padre);
    encabezado->setObjectName("encabezado_productos");
    auto* capa = new QHBoxLayout(encabezado);
    // The left margin matches MARGEN_X in the rows.
    capa->setContentsMargins(MARGEN_X, MARGEN_ARRIBA, MARGEN_X, 10);
    capa->setSpacing(0);
    auto etiqueta = [&](const QString& t, int ancho, Qt::Alignment alineacion) {
        auto* e = new QLabel(t, encabezado);
        QFont letra = e->font();
        letra.setBold(true);
        e->setFont(letra);
        e->setFixedWidth(ancho);
        e->setAlignment(alineacion | Qt::AlignVCenter);
        return e;
    };
    // Together with the margin, this puts "Nombre" at x 20, where the row's name text starts.
    capa->addSpacing(RELLENO_NOMBRE);
    capa->addWidget(etiqueta("Nombre", ANCHO_NOMBRE, Qt::AlignLeft));
    capa->addSpacing(RELLENO_NOMBRE);
    capa->addWidget(etiqueta("Precio", ANCHO_PRECIO, Qt::AlignHCenter));
    capa->addWidget(etiqueta("Categoría", ANCHO_CATEGORIA, Qt::AlignHCenter));
    // Keeps the labels at their fixed widths on the left, as the rows' columns are.
    capa->addStretch();
    return encabezado;
}
