#pragma once
// A bar chart drawn with QPainter: a label and an amount in cents per bar.
// Two charts of a dozen bars need no chart library.

#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

using Barras = std::vector<std::pair<QString, long long>>;

class GraficoBarras : public QWidget {
    Q_OBJECT
public:
    GraficoBarras(const QString& titulo, Qt::Orientation orientacion, QWidget* padre = nullptr);

    void mostrar(Barras barras);
    const Barras& barras() const { return barras_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void pintar_verticales(QPainter& p, const QRect& area, long long maximo) const;
    void pintar_horizontales(QPainter& p, const QRect& area, long long maximo) const;

    QString titulo_;
    Qt::Orientation orientacion_;
    Barras barras_;
};
