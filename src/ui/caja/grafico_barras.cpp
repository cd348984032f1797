/*
 * Paints a bar chart in which each bar is a label and an amount in cents. mostrar stores the bars
 * and asks for a repaint. paintEvent draws the white background and the bold title, finds the
 * largest amount, and passes the area under the title to the vertical or the horizontal painter
 * along with that maximum. Both painters scale each bar linearly to the maximum, so the largest
 * bar fills the full length, and a negative amount is drawn as an empty bar. When there are no
 * bars, or no amount above zero, only a centred notice is drawn.
 */
#include "ui/caja/grafico_barras.h"

#include <algorithm>

#include <QPainter>

#include "core/comun/centavos.h"

namespace {

const QColor COLOR_BARRA("#2980b9");
constexpr int MARGEN = 8;
constexpr int ALTO_TITULO = 22;
// Width of the label column on the left of a horizontal chart, and also of the box that holds each
// bar's amount to the right of the bar.
constexpr int ANCHO_ROTULO = 150;

}  // namespace

GraficoBarras::GraficoBarras(const QString& titulo, Qt::Orientation orientacion, QWidget* padre)
    : QWidget(padre), titulo_(titulo), orientacion_(orientacion)
{
    setMinimumSize(420, 220);
}

void GraficoBarras::mostrar(Barras barras)
{
    barras_ = std::move(barras);
    update();
}

void GraficoBarras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QFont negrita = font();
    negrita.setBold(true);
    p.setFont(negrita);
    p.drawText(QRect(MARGEN, 0, width() - 2 * MARGEN, ALTO_TITULO), Qt::AlignVCenter | Qt::AlignLeft, titulo_);
    p.setFont(font());
    long long maximo = 0;
    // The maximum starts at 0, so a list whose amounts are all zero or negative leaves it at 0 and
    // falls into the notice below. The division by maximo in both painters is therefore never by
    // zero.
    for (const auto& [rotulo, centavos] : barras_) maximo = std::max(maximo, centavos);
    const QRect area(MARGEN, ALTO_TITULO, width() - 2 * MARGEN, height() - ALTO_TITULO - MARGEN);
    if (barras_.empty() || maximo <= 0) {
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Sin ventas en el período"));
        return;
    }
    if (orientacion_ == Qt::Vertical)
        pintar_verticales(p, area, maximo);
    else
        pintar_horizontales(p, area, maximo);
}

void GraficoBarras::pintar_verticales(QPainter& p, const QRect& area, long long maximo) const
{
    const int alto_rotulo = fontMetrics().height();
    // The bars stand on a baseline raised by one line of text, which leaves room for the hour
    // labels drawn underneath them.
    const int base = area.bottom() - alto_rotulo;
    // A fractional step spreads the bars evenly across the width. For example, a width of 404 with
    // 24 bars gives 16.83. Each x is i times that step, truncated, and each bar is 14 pixels wide,
    // leaving a gap of about 2 pixels.
    const double paso = static_cast<double>(area.width()) / static_cast<double>(barras_.size());
    for (std::size_t i = 0; i < barras_.size(); ++i) {
        const int x = area.left() + static_cast<int>(paso * static_cast<double>(i));
        const int ancho = std::max(1, static_cast<int>(paso) - 2);
        const long long centavos = std::max(0LL, barras_[i].second);
        // The multiplication is done in double before dividing, so small amounts are not truncated
        // to 0. For example, with 150 pixels up to the baseline, 5000 cents against a maximum of
        // 20000 gives a bar 37 pixels tall.
        const int alto = static_cast<int>(static_cast<double>(base - area.top()) * centavos / maximo);
        p.fillRect(x + 1, base - alto, ancho, alto, COLOR_BARRA);
        p.drawText(QRect(x, base, static_cast<int>(paso), alto_rotulo), Qt::AlignCenter, barras_[i].first);
    }
}

void GraficoBarras::pintar_horizontales(QPainter& p, const QRect& area, long long maximo) const
{
    const double paso = static_cast<double>(area.height()) / static_cast<double>(barras_.size());
    // The bar length leaves out the label column plus two thirds of it. With ANCHO_ROTULO at 150
    // this is 250 pixels, so an area 404 pixels wide allows bars up to 154 pixels long.
    const int largo_maximo = area.width() - 2 * ANCHO_ROTULO / 3 - ANCHO_ROTULO;
    for (std::size_t i = 0; i < barras_.size(); ++i) {
        const int y = area.top() + static_cast<int>(paso * static_cast<double>(i));
        const int alto = std::max(1, static_cast<int>(paso) - 3);
        const long long centavos = std::max(0LL, barras_[i].second);
        const int largo = static_cast<int>(static_cast<double>(largo_maximo) * centavos / maximo);
        // Long product names are cut with "…" so they fit the label column with 4 pixels to spare.
        const QString rotulo = fontMetrics().elidedText(barras_[i].first, Qt::ElideRight, ANCHO_ROTULO - 4);
        p.drawText(QRect(area.left(), y, ANCHO_ROTULO, alto), Qt::AlignVCenter | Qt::AlignLeft, rotulo);
        p.fillRect(area.left() + ANCHO_ROTULO, y, largo, alto, COLOR_BARRA);
        p.drawText(QRect(area.left() + ANCHO_ROTULO + largo + 4, y, ANCHO_ROTULO, alto), Qt::AlignVCenter,
                   QString::fromStdString(pesos(centavos)));
    }
}
