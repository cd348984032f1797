/*
 * Shows a product list: the model keeps the query rows with one background state per row, the
 * delegate paints each row from the model's roles, and the view turns presses into row numbers.
 * The delegate and the view both get the row frame from ListaProductos::marco_de_fila, so what is
 * painted and what can be clicked are the same rectangle. The header repeats the column widths and
 * paddings so its labels sit over the row columns. Rows are loaded with
 * ModeloProductos::reemplazar, which also sets every row back to the frame colour.
 */
#include "ui/admin/lista_productos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/dinero.h"

namespace {

// Column geometry shared by the header and the rows.
constexpr int MARGEN_X = 10;
constexpr int MARGEN_ARRIBA = 5;
constexpr int MARGEN_ABAJO = 5;
constexpr int RELLENO_NOMBRE = 10;
constexpr int ANCHO_NOMBRE = 200;
constexpr int ANCHO_PRECIO = 100;
constexpr int ANCHO_CATEGORIA = 150;
constexpr int ALTO_ETIQUETA = 28;
constexpr int RADIO_MARCO = 6;

// Converts using the byte count of the UTF-8 text, so the whole std::string is converted.
QString qtexto(const Valor& v)
{
    const std::string s = texto(v);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The reset brackets tell attached views to drop everything they know about the old rows before
// the new ones are read.
void ModeloProductos::reemplazar(Filas filas)
{
    beginResetModel();
    filas_ = std::move(filas);
    // Keeps one background per row so every row index is valid in both vectors, and clears any
    // highlight left from the previous rows.
    fondos_.assign(filas_.size(), FondoFila::Marco);
    endResetModel();
}

void ModeloProductos::poner_fondo(int i, FondoFila fondo)
{
    // at() rejects a bad index before any signal is sent.
    fondos_.at(i) = fondo;
    const QModelIndex celda = index(i);
    // Only RolFondo is reported changed, so the view repaints just this row.
    emit dataChanged(celda, celda, {RolFondo});
}

int ModeloProductos::rowCount(const QModelIndex& padre) const
{
    // A flat list: any valid parent has no children.
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

QVariant ModeloProductos::data(const QModelIndex& indice, int rol) const
{
    // An index left over from before a reset may point past the current rows.
    if (!indice.isValid() || indice.row() >= rowCount()) return {};
    // Values are read by position: 0 is the name, 1 the price, 2 the category name.
    const Fila& f = filas_[indice.row()];
    switch (rol) {
    case Qt::DisplayRole: return qtexto(f.at(0));
    case RolPrecio: return QString("$") + QString::fromStdString(texto_dinero(real(f.at(1))));
    case RolCategoria: return qtexto(f.at(2));
    // Sent as an int to fit in a QVariant; the delegate casts it back.
    case RolFondo: return static_cast<int>(fondos_[indice.row()]);
    default: return {};
    }
}

void DelegadoProducto::paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    const QRect marco = ListaProductos::marco_de_fila(opcion.rect);
    // The painter is shared with the other items, so its state is saved here and restored at the
    // end.
    pintor->save();
    pintor->setRenderHint(QPainter::Antialiasing);
    const auto fondo = static_cast<FondoFila>(indice.data(ModeloProductos::RolFondo).toInt());
    // A transparent row gets no fill, only its text.
    if (fondo != FondoFila::Transparente) {
        QPainterPath camino;
        camino.addRoundedRect(QRectF(marco), RADIO_MARCO, RADIO_MARCO);
        pintor->fillPath(camino, QColor(fondo == FondoFila::Resaltado ? COLOR_RESALTADO : COLOR_FONDO_FILA));
    }
    pintor->setPen(opcion.palette.color(QPalette::WindowText));
    pintor->setFont(opcion.font);
    const QFontMetrics medidas(opcion.font);
    // Each column is a box measured from the frame's left edge. The text is elided to the box
    // width so a long name cannot run into the price.
    auto dibujar = [&](int x, int ancho, Qt::Alignment alineacion, const QString& t) {
        const QRect caja(marco.left() + x, marco.top(), ancho, marco.height());
        pintor->drawText(caja, alineacion | Qt::AlignVCenter, medidas.elidedText(t, Qt::ElideRight, ancho));
    };
    dibujar(RELLENO_NOMBRE, ANCHO_NOMBRE, Qt::AlignLeft, indice.data(Qt::DisplayRole).toString());
    // Price starts at 10 + 200 + 10 = 220 from the frame's left, and category at 220 + 100 = 320.
    const int x_precio = RELLENO_NOMBRE + ANCHO_NOMBRE + RELLENO_NOMBRE;
    dibujar(x_precio, ANCHO_PRECIO, Qt::AlignHCenter, indice.data(ModeloProductos::RolPrecio).toString());
    dibujar(x_precio + ANCHO_PRECIO, ANCHO_CATEGORIA, Qt::AlignHCenter,
            indice.data(ModeloProductos::RolCategoria).toString());
    pintor->restore();
}

QSize DelegadoProducto::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // 10 + 20 + 200 + 100 + 150 + 10 = 490 wide and 5 + 28 + 5 = 38 high, the same for every row.
    const int ancho = MARGEN_X + RELLENO_NOMBRE * 2 + ANCHO_NOMBRE + ANCHO_PRECIO + ANCHO_CATEGORIA + MARGEN_X;
    return {ancho, MARGEN_ARRIBA + ALTO_ETIQUETA + MARGEN_ABAJO};
}

ListaProductos::ListaProductos(QWidget* padre) : QListView(padre)
{
    // All rows share one size, so the view can use a single size hint instead of asking every row.
    setUniformItemSizes(true);
    // Highlighting comes from RolFondo, not from the view's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Leaves the parent's background showing in the gaps around the frames.
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new DelegadoProducto(this));
}

QRect ListaProductos::marco_de_fila(const QRect& celda)
{
    // For example, a cell at (0, 0) of 490×38 gives a frame at (10, 5) of 470×28.
    return celda.adjusted(MARGEN_X, MARGEN_ARRIBA, -MARGEN_X, -MARGEN_ABAJO);
}

void ListaProductos::mousePressEvent(QMouseEvent* evento)
{
    // The base handler is never called, so presses never select or focus anything. When the list
    // is not interactive they are simply swallowed.
    evento->accept();
    if (!interactiva_ || evento->button() != Qt::LeftButton) return;
    const QPoint punto = evento->position().toPoint();
    const QModelIndex indice = indexAt(punto);
    // A press in the 10-pixel side gaps or the 5-pixel gaps above and below a row reports nothing.
    if (indice.isValid() && marco_de_fila(visualRect(indice)).contains(punto)) emit fila_pulsada(indice.row());
}

QWidget* crear_encabezado_productos(QWidget* padre)
{
    auto* encabezado = new QWidget(padre);
    encabezado->setObjectName("encabezado_productos");
    auto* capa = new QHBoxLayout(encabezado);
    // The left margin of 10 matches the row frame's inset, and the spacing of 10 that follows
    // matches the name padding.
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
    capa->addSpacing(RELLENO_NOMBRE);
    capa->addWidget(etiqueta("Nombre", ANCHO_NOMBRE, Qt::AlignLeft));
    capa->addSpacing(RELLENO_NOMBRE);
    capa->addWidget(etiqueta("Precio", ANCHO_PRECIO, Qt::AlignHCenter));
    capa->addWidget(etiqueta("Categoría", ANCHO_CATEGORIA, Qt::AlignHCenter));
    // The stretch keeps the fixed-width labels packed to the left, as the row columns are.
    capa->addStretch();
    return encabezado;
}
