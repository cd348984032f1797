#pragma once
// The product rows of the administration window: the product list of one
// category and the search list. A table of three columns (name, "$" price,
// category), so that assistive technology reads each cell on its own, drawn
// as one frame per row under a header row of the same columns. Rows are read
// a page at a time as the list is scrolled: a search that matches a whole
// large catalogue shows its first screenful at once and keeps only what has
// been scrolled through.

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "store/motor/conexion.h"

class QWidget;

// A row starts with the frame colour; the selected row is highlighted, and a
// row that was highlighted and then left turns transparent.
enum class FondoFila { Marco, Resaltado, Transparente };

constexpr const char* COLOR_FONDO_FILA = "#2b2b2b";
constexpr const char* COLOR_RESALTADO = "#1f538d";

// Rows read at once: more than a maximised window shows, so the first page
// fills the screen.
constexpr int FILAS_POR_PAGINA = 50;

// Reads the rows from the product id `desde` on, at most `cuantas`, by
// ascending id: (id, name, price, category name). Each call is a statement
// of its own, so no read is left open between pages. Nothing when the read
// failed, which the reader has told.
using LeerPagina = std::function<std::optional<Filas>(long long desde, int cuantas)>;

// The first page starts below every id: imported or hand-edited files may
// hold ids of zero or below.
constexpr long long PRIMER_ID = std::numeric_limits<long long>::min();

class ModeloProductos : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { ColNombre, ColPrecio, ColCategoria, COLUMNAS };
    enum Rol { RolFondo = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    // Drops every row for the first page, read by the caller from PRIMER_ID;
    // later pages come from `siguientes` as the view asks for them
    // (fetchMore). A later page that cannot be read is asked for again only
    // after `reanudar`, so that its failure is told once per attempt.
    void reemplazar(Filas primera, LeerPagina siguientes);
    std::string nombre(int i) const { return texto(filas_.at(i).at(1)); }
    double precio(int i) const { return real(filas_.at(i).at(2)); }
    FondoFila fondo(int i) const { return fondos_.at(i); }
    void poner_fondo(int i, FondoFila fondo);
    void reanudar() { en_pausa_ = false; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    // Display: the name, "$" and the money text, or the category name, by
    // column; RolFondo: the row's FondoFila as an int.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& padre) const override;
    void fetchMore(const QModelIndex& padre) override;

private:
    LeerPagina leer_;
    bool hay_mas_ = false;
    bool en_pausa_ = false;
    Filas filas_;
    std::vector<FondoFila> fondos_;
};

// Draws one cell: its part of the row's frame (inset 10 on each side and 5
// above and below, corners rounded) and its text: the name left-aligned in
// 200 with 10 on each side, the price centred in 100, the category centred
// in 150.
class DelegadoProducto : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};

// The list itself. When interactive, a left press on a row (its frame, not
// the space around it) reports the row.
class ListaProductos : public QTableView {
    Q_OBJECT
public:
    explicit ListaProductos(QWidget* padre = nullptr);
    void setModel(QAbstractItemModel* modelo) override;
    void set_interactiva(bool interactiva) { interactiva_ = interactiva; }
    // The frame of row `fila`, in viewport coordinates.
    QRect marco_de_fila(int fila) const;
    // Publishes the row as the selected one.
    void marcar_fila(int fila);

signals:
    void fila_pulsada(int fila);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    // A scroll of the user's asks again for a page that could not be read;
    // the list's own relayouts do not.
    void wheelEvent(QWheelEvent* evento) override;

private:
    void reanudar_lectura();

    bool interactiva_ = false;
};

// The header row: bold "Nombre", "Precio", "Categoría" over the columns of
// the rows.
QWidget* crear_encabezado_productos(QWidget* padre);
