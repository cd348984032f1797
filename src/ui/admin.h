#pragma once
// The administrator's main window: the catalogue browsed by category or by
// name, the sidebar of catalogue operations, and the pop-up maker that those
// operations and the floor-plan editor share.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "store/consulta.h"
#include "ui/catalogo/dialogos_catalogo.h"
#include "ui/catalogo/lista_productos.h"
#include "ui/entorno.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class VentanaEmergente;

class AdminWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the schema set-up; throws ErrorBD when that fails. `cuenta` is the
    // account signed in, which the accounts pop-up will not remove.
    explicit AdminWindow(Entorno& entorno, std::string cuenta = {}, QWidget* parent = nullptr);

    // One statement through the query routine; failures print
    // "Error de base de datos: {error}".
    Resultado consultar(const std::string& query, const Parametros& params = {});
    // Several statements that land together or not at all, once the
    // condition, checked under the write lock, allows them; same diagnostic.
    Resultado consultar_juntas(const std::vector<Paso>& pasos, const Condicion& condicion = {});
    // Both as the storage functions take them.
    Consulta consulta();
    ConsultaJuntas consulta_juntas();

    // Catalogue views.
    void cargar_categorias();
    void mostrar_productos_categoria(long long categoria_id);
    void seleccionar_producto(const std::string& nombre, double precio, int fila);
    void volver_categorias();
    void buscar_productos_admin(const QString& texto);

    // A sidebar button: Arial 13 bold, 40 high, the sidebar's width less 20 on
    // each side. Without a fill it keeps the default colours; a fill of
    // "#c0392b" hovers "#922b21", any other "#1e8449". An empty action leaves
    // the button unconnected.
    QPushButton* crear_boton_sidebar(const QString& texto, const std::function<void()>& accion,
                                     const std::optional<QString>& color = std::nullopt);

    // A modal pop-up owned by this window, shown at once, that takes the
    // keyboard focus 100 ms later. The caller fills it.
    VentanaEmergente* crear_popup(const QString& titulo, int ancho = 350, int alto = 300);

    // Catalogue operations of the sidebar: DialogosCatalogo's, on this
    // window's selection.
    void modificar_nombre();
    void modificar_precio();
    void eliminar_producto();
    void agregar_categoria();
    void modificar_categoria();
    void eliminar_categoria();
    void agregar_producto();

    // The two ways out of the catalogue: the floor-plan editor and today's
    // cash closing.
    void abrir_editor_mesas();
    void ejecutar_cierre_hoy();
    // "🧮 Arqueo de Caja": today's drawer counted against the books.
    void abrir_arqueo_caja();

    // The accounts that sign in: passwords, new accounts, removals.
    void abrir_cuentas();

    using ProductoSeleccionado = ::ProductoSeleccionado;
    std::optional<ProductoSeleccionado> producto_seleccionado;
    // The highlighted row of the product list shown; it goes away with its list.
    std::optional<int> frame_seleccionado;

    QFrame* sidebar = nullptr;
    QPushButton* btn_editar_mapa = nullptr;
    QPushButton* btn_cierre = nullptr;
    // "⚙️ Más opciones" and the menu it opens: every function beyond the
    // catalogue has its entry there, not in the sidebar.
    QPushButton* btn_mas_opciones = nullptr;
    QMenu* menu_opciones = nullptr;
    QWidget* content_frame = nullptr;
    QLineEdit* search_entry = nullptr;
    QWidget* dynamic_frame = nullptr;
    QLabel* title_label = nullptr;
    QScrollArea* categories_frame = nullptr;
    QWidget* products_frame = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir_sidebar();
    void construir_mas_opciones();
    QScrollArea* desplazar_sidebar();
    void construir_contenido();
    void construir_area_productos();
    // Shows the rows that `leer` reads, every page a statement of its own.
    // Reads the rows from the product id `desde` on, at most `cuantas`, by
    // ascending id, through the window's query routine.
    using LectorLista = std::function<Resultado(long long desde, int cuantas)>;
    void mostrar_lista(const LectorLista& leer, bool con_volver);
    void limpiar_seleccion();

    // Runs a handler's work; a failure becomes an error box over `padre`
    // instead of leaving the handler.
    void atender(QWidget* padre, const std::function<void()>& trabajo);
    ManejosCatalogo manejos_catalogo();

    Entorno& entorno_;
    const std::string cuenta_;
    DialogosCatalogo catalogo_;
    QVBoxLayout* capa_sidebar_ = nullptr;
    // "⬅ Volver" with the space above and below it.
    QWidget* barra_volver_ = nullptr;
    ListaProductos* lista_ = nullptr;
    ModeloProductos* modelo_ = nullptr;
};
