#pragma once
// The waiter's order screen: the catalogue on the left and in the centre,
// the current order on the right, and the check for occupied tables when
// the window is closed.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "core/venta/pedido_actual.h"
#include "store/consulta.h"
#include "ui/entorno.h"
#include "ui/mesas/mesas.h"

class QCloseEvent;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class UsuarioWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the schema set-up on a connection of its own and makes sure the
    // tickets folder exists; either failure reaches the caller as an
    // exception. Whoever shows the window must not delete it afterwards:
    // closing it destroys it (cerrar_seguro); hold it in a QPointer.
    // cuenta is the signed-in account, which every sale records.
    explicit UsuarioWindow(Entorno& entorno, std::string cuenta = {}, QWidget* parent = nullptr);

    // One statement through the query routine; failures print "Error: {error}".
    Resultado db_query(const std::string& query, const Parametros& params = {});
    // The same routine as the storage functions take it.
    Consulta consulta();

    // Catalogue.
    void load_categories();
    void load_products(long long categoria_id);
    void buscar_productos(const QString& texto);
    void mostrar_resultados_busqueda(const Filas& filas);

    // Close check.
    void on_closing();
    void cerrar_seguro();

    // The current order. Tickets, finalisation and the table map read and
    // change these directly.
    void add_to_order(const std::string& name, double price, bool cargar = false);
    void update_total();
    void remove_item(QWidget* fila, double price, const std::string& name);
    void reset_order();
    void on_cliente_change(QKeyEvent* evento);
    void apply_discount();
    void add_observation();

    // Documents: the pre-bill and the ticket of the current order; a
    // recorded sale's ticket prints with its number.
    void generar_ticket(std::optional<std::string> metodo_pago = {}, bool es_precuenta = false,
                        std::optional<long long> numero = std::nullopt);

    // Payment and finalisation.
    std::optional<std::string> pedir_metodo_pago();
    void finalize_order();

    // Table map and table orders: MesasPedido's, on this window's order.
    void ver_mapa();
    void abrir_menu_mesa(const QPoint& event_pos, const QString& numero, const QString& estado);
    // False when the table could not be read: the order on screen then
    // stays as it was and the table does not become current.
    bool seleccionar_mesa(const QString& numero, QWidget* ventana);
    // Both load the table first and go no further when that fails.
    void emitir_precuenta_desde_mapa(const QString& numero);
    void finalizar_desde_mapa(const QString& numero);
    void ocupar_mesa_callback();
    // Sends every comanda kept for a retry, and shows how many are left.
    void enviar_comandas_guardadas();
    // Shows how many comandas wait for a retry, and says it.
    long long mostrar_comandas_guardadas();
    // Whether this terminal has a kitchen or a bar printer.
    bool con_comandas() const;

    const std::string DB_PATH;
    // The current order; the members below are its parts under the names
    // the screen has always used.
    PedidoActual pedido_;
    std::vector<LineaPedido>& order_items = pedido_.order_items;
    double& total = pedido_.total;  // running sum, before the discount
    int& descuento = pedido_.descuento;
    std::string& observation = pedido_.observation;
    std::optional<std::string>& mesa_actual = pedido_.mesa_actual;
    // The method chosen in the last payment dialog.
    std::optional<std::string> resultado_pago;

    QLineEdit* entry_cliente = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // Runs a handler's work so that no exception leaves the handler: a file
    // that cannot be opened gets the usual box, and the work stops there.
    void proteger(const std::function<void()>& trabajo);

    Entorno& entorno_;
    const std::string cuenta_;

    QFrame* left_frame = nullptr;
    QWidget* categories_container = nullptr;
    QFrame* center_frame = nullptr;
    QLineEdit* search_entry = nullptr;
    QWidget* products_frame = nullptr;
    QPushButton* map_button = nullptr;
    QFrame* right_frame = nullptr;
    QScrollArea* order_list = nullptr;
    QFrame* bottom_frame = nullptr;
    QLabel* total_label = nullptr;
    QLabel* discount_label = nullptr;
    // "{n} sin enviar": the current table's lines no comanda carried yet.
    QLabel* sin_enviar_label = nullptr;
    // "📨 Comandas sin enviar (n)": comandas kept for a retry whatever their
    // table (a sale with no table, a table charged since); hidden at 0.
    QPushButton* btn_comandas_guardadas = nullptr;
    QPushButton* btn_descuento = nullptr;
    QPushButton* btn_observacion = nullptr;
    QPushButton* btn_ocupar_mesa = nullptr;
    QPushButton* btn_precuenta = nullptr;
    QPushButton* btn_finalizar = nullptr;
    // The table operations on the current order.
    MesasPedido mesas_;
    // The map window last opened; its menu entries close it.
    QPointer<MapaMesas>& mapa_abierto = mesas_.mapa_abierto();

private:
    void construir_columna_categorias();
    void construir_columna_productos();
    void construir_columna_pedido();
    QFrame* construir_panel_inferior();

    // One more button at the next place of the grid, hidden until a result
    // fills it.
    void crear_boton_producto();
    // A row of the order list for one line, below the others.
    void agregar_fila(const std::string& name, double price, bool cargar);
    void quitar_fila(QWidget* fila);
    void quitar_filas();
    // Draws every row and the total anew from the current order.
    void mostrar_pedido();
    // What the table operations may do to this screen.
    PantallaMesas pantalla_mesas();
    // Records the sale and frees the current table, all or nothing: its
    // ticket number, or nothing, after the error box, when nothing was
    // recorded.
    std::optional<long long> registrar_la_venta(const std::string& metodo);

    QGridLayout* rejilla_productos_ = nullptr;
    // The grid's buttons in grid order, and the products that the first
    // ones show now: (name, price).
    std::vector<QPushButton*> botones_productos_;
    std::vector<std::pair<std::string, double>> productos_mostrados_;
    QVBoxLayout* filas_pedido_ = nullptr;
    // Set while a close check runs: further close requests do nothing.
    bool cerrando_ = false;
};
