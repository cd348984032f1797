/*
 * Paints a plain-text label that wraps to its width and tells layouts the height each width needs.
 * One helper lays the text out with QTextLayout at a given width and returns the total height. The
 * line limit, the size hints and painting all use that helper, so the space layouts reserve
 * matches what is drawn. Painting stops at the last line that fits and elides the remaining text
 * into it.
 */
#include "ui/comun/etiqueta_ajustada.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

// Lays the text out in lines of the given width, one under the other, and
// returns their height. Line feeds start new lines.
qreal disponer(QTextLayout& disposicion, const QString& texto, Qt::Alignment alineacion, qreal ancho)
{
    // Line feeds become line separators, which QTextLayout treats as forced breaks.
    disposicion.setText(QString(texto).replace('\n', QChar::LineSeparator));
    QTextOption opcion(alineacion & Qt::AlignHorizontal_Mask);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    disposicion.beginLayout();
    qreal alto = 0;
    for (QTextLine renglon = disposicion.createLine(); renglon.isValid(); renglon = disposicion.createLine()) {
        renglon.setLineWidth(ancho);
        renglon.setPosition(QPointF(0, alto));
        alto += renglon.height();
    }
    disposicion.endLayout();
    return alto;
}

int alto_margenes(const QMargins& m) { return m.top() + m.bottom(); }
int ancho_margenes(const QMargins& m) { return m.left() + m.right(); }

}  // namespace

EtiquetaAjustada::EtiquetaAjustada(const QString& texto, QWidget* padre) : QLabel(texto, padre)
{
    setTextFormat(Qt::PlainText);
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void EtiquetaAjustada::limitar_renglones(int renglones)
{
    QTextLayout disposicion(QString(), font());
    // For 3 lines the sample is three "x" separated by line feeds; at unbounded width nothing
    // wraps, so its height is three line heights, plus the margins.
    const QString muestra = QStringList(renglones, QStringLiteral("x")).join('\n');
    setMaximumHeight(qCeil(disponer(disposicion, muestra, alignment(), QWIDGETSIZE_MAX))
                     + alto_margenes(contentsMargins()));
}

bool EtiquetaAjustada::hasHeightForWidth() const { return true; }

int EtiquetaAjustada::heightForWidth(int ancho) const
{
    const QMargins m = contentsMargins();
    QTextLayout disposicion(QString(), font());
    // Wraps in the width left after the side margins; the height is rounded up so the last line is
    // not clipped.
    return qCeil(disponer(disposicion, text(), alignment(), ancho - ancho_margenes(m))) + alto_margenes(m);
}

QSize EtiquetaAjustada::sizeHint() const
{
    // As wide as the longest line of the text, unwrapped.
    const int ancho = fontMetrics().size(0, text()).width() + ancho_margenes(contentsMargins());
    return {ancho, heightForWidth(ancho)};
}

QSize EtiquetaAjustada::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // One average character wide and one line high, so a layout can narrow the label instead of
    // widening its window.
    return {fontMetrics().averageCharWidth() + ancho_margenes(m), fontMetrics().height() + alto_margenes(m)};
}

void EtiquetaAjustada::paintEvent(QPaintEvent*)
{
    const QRectF caja = contentsRect();
    QTextLayout disposicion(QString(), font());
    const qreal alto = disponer(disposicion, text(), alignment(), caja.width());
    // Placed as the alignment says when the text fits; from the top when not.
    qreal arriba = caja.top();
    // For example, 40 px of text in a 100 px box starts 30 px down with AlignVCenter, and 60 px
    // down with AlignBottom.
    if (alto < caja.height()) {
        if (alignment() & Qt::AlignVCenter) arriba += (caja.height() - alto) / 2;
        if (alignment() & Qt::AlignBottom) arriba += caja.height() - alto;
    }
    QPainter pintor(this);
    pintor.setPen(palette().color(foregroundRole()));
    const QPointF origen(caja.left(), arriba);
    const auto cabe = [&caja](const QTextLine& renglon) { return renglon.y() + renglon.height() <= caja.height(); };
    for (int i = 0; i < disposicion.lineCount(); ++i) {
        const QTextLine renglon = disposicion.lineAt(i);
        // Line positions start at 0, so a line fits when its bottom is within the box height; when
        // the next line would not fit, this one carries the ellipsis and painting ends.
        if (i + 1 < disposicion.lineCount() && !cabe(disposicion.lineAt(i + 1))) {
            // The rest of the text, elided into this last line.
            const QString resto = disposicion.text().mid(renglon.textStart()).replace(QChar::LineSeparator, ' ');
            const QRectF lugar(caja.left(), arriba + renglon.y(), caja.width(), renglon.height());
            pintor.drawText(lugar, (alignment() & Qt::AlignHorizontal_Mask).toInt(),
                            fontMetrics().elidedText(resto, Qt::ElideRight, qFloor(caja.width())));
            return;
        }
        renglon.draw(&pintor, origen);
    }
}
