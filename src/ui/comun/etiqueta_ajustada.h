#pragma once
// A label for data: plain text that wraps at word boundaries and, where one
// word is wider than the label, inside that word. It asks for no more
// width than a character, so a long name never widens its window; when the
// label is given less height than its text needs, the last line that fits
// ends in "…".

#include <QLabel>

class EtiquetaAjustada : public QLabel {
public:
    explicit EtiquetaAjustada(const QString& texto, QWidget* padre = nullptr);

    // Never taller than this many lines.
    void limitar_renglones(int renglones);

    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
};
