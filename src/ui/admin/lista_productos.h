#pragma once
// The product rows of the administration window: the product list of one
// category and the search list. A model/view list, so a search that matches
// a whole large catalogue shows at once; each row is drawn like a frame with
// three labels (name, "$" price, category) under a header row of the same
// columns.

#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "store.h"

class QWidget;

// A row starts with the frame colour; the selected row is highlighted, and a
// row that was highlighted and then left turns transparent.
enum class FondoFila { Marco, Resaltado, Transparente };

constexpr const char* COLOR_FONDO_FILA = "#2b2b2b";
constexpr const char* COLOR_RESALTADO = "#1f538d";

// Holds the rows as the query returned them, (name, price, category name),
// and makes the texts only for the rows that are drawn.
class ModeloProductos : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RolPrecio = Qt::UserRole + 1, RolCategoria, RolFondo };

    using QAbstractListModel::QAbstractListModel;

    void reemplazar(Filas filas);
    std::string nombre(int i) const { return texto(filas_.at(i).at(0)); }
    double precio(int i) const { return real(filas_.at(i).at(1)); }
    FondoFila fondo(int i) const { return fondos_.at(i); }
    void poner_fondo(int i, FondoFila fondo);

    int rowCount(const QModelIndex& padre = {}) const override;
    // Display: the name; RolPrecio: "$" and the money text; RolCategoria: the
    // category name; RolFondo: the FondoFila as an int.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    Filas filas_;
    std::vector<FondoFila> fondos_;
};

// Draws one row: the frame inset 10 on each side and 5 above and below, the
// name left-aligned in 200 with 10 on each side, the price centred in 100,
// the category centred in 150.
class DelegadoProducto : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};

// The list itself. When interactive, a left press on a row (its frame, not
// the space around it) reports the row.
class ListaProductos : public QListView {
    Q_OBJECT
public:
    explicit ListaProductos(QWidget* padre = nullptr);
    void set_interactiva(bool interactiva) { interactiva_ = interactiva; }
    // The frame of the row shown at visual rectangle `celda`.
    static QRect marco_de_fila(const QRect& celda);

signals:
    void fila_pulsada(int fila);

protected:
    void mousePressEvent(QMouseEvent* evento) override;

private:
    bool interactiva_ = false;
};

// The header row: bold "Nombre", "Precio", "Categoría" over the columns of
// the rows.
QWidget* crear_encabezado_productos(QWidget* padre);
