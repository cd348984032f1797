/*
 * Renders a decoded ticket as an image. Each line is drawn in a monospaced font at its alignment
 * and size multipliers. Each line's code-page bytes are turned back into text by searching for a
 * character that a_tabla maps to that byte. The height allows for every line's rows, one row for
 * each feed event, the margins and one extra row at the bottom.
 */
#include "soporte/dibujo_ticket.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "core/impresion/pagina_codigos.h"

namespace {

// The printer's bytes back to text, by looking each one up in our own table.
QString texto_de(const std::string& bytes, TablaCodigos tabla)
{
    QString t;
    for (unsigned char b : bytes) {
        // ASCII bytes go straight through unchanged.
        if (b < 0x80) {
            t += QChar(b);
            continue;
        }
        // Tries every character from U+00A0 up to U+25FF until one maps to this byte; the first
        // match wins, and a byte with no match is left out of the text.
        for (char32_t c = 0xA0; c < 0x2600; ++c) {
            const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
            if (a_tabla(utf8, tabla) == std::string(1, static_cast<char>(b))) {
                t += QString::fromUcs4(&c, 1);
                break;
            }
        }
    }
    return t;
}

}  // namespace

QImage dibujar_ticket(const Impresion& impresion, int columnas, TablaCodigos tabla)
{
    QFont letra = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    letra.setFamilies({"Liberation Mono", "DejaVu Sans Mono", "monospace"});
    letra.setPixelSize(20);
    const QFontMetrics medidas(letra);
    const int celda = medidas.horizontalAdvance('M');
    const int renglon = medidas.height();
    const int margen = 16;

    int alto = 2 * margen;
    for (const LineaImpresa& l : impresion.lineas) alto += renglon * l.alto;
    // Each feed event adds one row whatever its count; the extra row added below holds the cut
    // mark.
    alto += renglon * static_cast<int>(impresion.cuantos(TipoEvento::avance));
    QImage imagen(columnas * celda + 2 * margen, alto + renglon, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setPen(Qt::black);
    int y = margen;
    for (const LineaImpresa& l : impresion.lineas) {
        QFont f = letra;
        f.setBold(l.negrita);
        p.save();
        p.setFont(f);
        const int ancho = static_cast<int>(l.columnas()) * celda;
        // The width is the line's character count times ancho, in cells. For example, with 40
        // columns, 12-pixel cells and 10 characters at double width, the centred x is margen +
        // (480 - 240) / 2 = margen + 120.
        const int x = l.alineacion == AlineacionImpresora::izquierda ? margen
                      : l.alineacion == AlineacionImpresora::centro  ? margen + (columnas * celda - ancho) / 2
                                                                     : margen + columnas * celda - ancho;
        p.translate(x, y);
        // Scaling after translating enlarges the glyphs from the line's top-left corner, so the
        // baseline at ascent scales with them; y then moves down by alto rows.
        p.scale(l.ancho, l.alto);
        p.drawText(0, medidas.ascent(), texto_de(l.texto, tabla));
        p.restore();
        y += renglon * l.alto;
    }
    if (impresion.cuantos(TipoEvento::corte_total) + impresion.cuantos(TipoEvento::corte_parcial) > 0) {
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawLine(0, imagen.height() - renglon / 2, imagen.width(), imagen.height() - renglon / 2);
    }
    return imagen;
}
