/*
 * Builds the administrator window: a scrolling sidebar of catalogue, map and cash buttons beside a
 * content area that shows either a grid of category buttons or a paged product list, one at a
 * time. Database access goes through consultar and consultar_juntas, which bind the database path
 * and a diagnostic prefix; consulta and consulta_juntas wrap them as callables handed to the
 * catalogue handlers, dialogs and panels. Button and key actions run through atender, which passes
 * them to atrapar_errores with the window's dialogs. The chosen product and its row are kept here
 * and passed to the catalogue handlers.
 */
#include "ui/admin.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "store/catalogo/busqueda_productos.h"
#include "store/catalogo/catalogo_datos.h"
#include "store/esquema.h"
#include "ui/caja/arqueo.h"
#include "ui/caja/cierre_hoy.h"
#include "ui/caja/ventas_periodo.h"
#include "ui/catalogo/lista_productos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/tema.h"
#include "ui/comun/ventana_emergente.h"
#include "ui/cuentas/cuentas.h"
#include "ui/impresion/impresoras.h"
#include "ui/mesas/editor_mesas.h"

namespace {

constexpr const char* PREFIJO_DIAGNOSTICO = "Error de base de datos: ";
constexpr int ANCHO_SIDEBAR = 240;
constexpr int COLUMNAS_CATEGORIAS = 3;

QFont letra(const QString& familia, int pixeles, bool negrita)
{
    QFont f = familia.isEmpty() ? QFont() : QFont(familia);
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

}  // namespace

// catalogo_ is built in the initialiser list from manejos_catalogo, which reads entorno_ and
// captures this, so entorno_ must be declared before catalogo_ in the class or it would be read
// uninitialised.
AdminWindow::AdminWindow(Entorno& entorno, std::string cuenta, QWidget* parent)
    : QWidget(parent), entorno_(entorno), cuenta_(std::move(cuenta)), catalogo_(manejos_catalogo())
{
    setWindowTitle("Panel Administrador - Bar Café");
    resize(1150, 750);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor("#1a1a1a"));
    setPalette(fondo);
    setAutoFillBackground(true);
    // Runs before any widget is built, since cargar_categorias at the end of the constructor reads
    // the catalogue through these tables.
    preparar_tablas(entorno_.rutas.DB_PATH, ESPERA_CONSULTA_MS);
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    // construir_sidebar must come first: it creates sidebar and capa_sidebar_, which
    // crear_boton_sidebar fills and desplazar_sidebar wraps.
    construir_sidebar();
    construir_contenido();
    capa->addWidget(desplazar_sidebar());
    capa->addWidget(content_frame, 1);
    // The window opens on the category grid with no product chosen.
    limpiar_seleccion();
    cargar_categorias();
}

Resultado AdminWindow::consultar(const std::string& query, const Parametros& params)
{
    return ejecutar_consulta(entorno_.rutas.DB_PATH, query, params, PREFIJO_DIAGNOSTICO);
}

Resultado AdminWindow::consultar_juntas(const std::vector<Paso>& pasos, const Condicion& condicion)
{
    return ejecutar_en_transaccion(entorno_.rutas.DB_PATH, pasos, PREFIJO_DIAGNOSTICO, ESPERA_CONSULTA_MS, condicion);
}

Consulta AdminWindow::consulta()
{
    return [this](const std::string& q, const Parametros& p) { return consultar(q, p); };
}

ConsultaJuntas AdminWindow::consulta_juntas()
{
    return [this](const std::vector<Paso>& pasos, const Condicion& c) { return consultar_juntas(pasos, c); };
}

void AdminWindow::construir_sidebar()
{
    sidebar = new QFrame(this);
    sidebar->setObjectName("sidebar");
    // 200 px, the buttons' fixed width, so the 240 px scroll area never squeezes them.
    sidebar->setMinimumWidth(ANCHO_SIDEBAR - 2 * 20);
    sidebar->setStyleSheet(QString("QFrame#sidebar { background-color: %1; border: none; }").arg(COLOR_FONDO_FILA));
    capa_sidebar_ = new QVBoxLayout(sidebar);
    capa_sidebar_->setContentsMargins(0, 0, 0, 0);
    capa_sidebar_->setSpacing(0);

    auto* titulo = new QLabel("Gastronomía Bar", sidebar);
    titulo->setFont(letra({}, 22, true));
    capa_sidebar_->addSpacing(30);
    capa_sidebar_->addWidget(titulo, 0, Qt::AlignHCenter);
    capa_sidebar_->addSpacing(30);

    // Each crear_boton_sidebar call appends to capa_sidebar_, so the order of these calls is the
    // buttons' order from top to bottom.
    btn_editar_mapa = crear_boton_sidebar(
        "🗺️ EDITAR MAPA", [this] { abrir_editor_mesas(); }, QString("#27ae60"));
    btn_editar_mapa->setObjectName("btn_editar_mapa");
    crear_boton_sidebar("➕ Nueva Categoría", [this] { agregar_categoria(); });
    crear_boton_sidebar("✏️ Modificar Categoría", [this] { modificar_categoria(); });
    crear_boton_sidebar(
        "🗑️ Eliminar Categoría", [this] { eliminar_categoria(); }, QString("#c0392b"));

    auto* rotulo = new QLabel("--- Gestión de Productos ---", sidebar);
    rotulo->setFont(letra("Arial", 12, false));
    rotulo->setStyleSheet("color: gray;");
    capa_sidebar_->addSpacing(10);
    capa_sidebar_->addWidget(rotulo, 0, Qt::AlignHCenter);
    capa_sidebar_->addSpacing(10);

    crear_boton_sidebar("➕ Nuevo Producto", [this] { agregar_producto(); });
    crear_boton_sidebar("✏️ Modificar Nombre", [this] { modificar_nombre(); });
    crear_boton_sidebar("💰 Modificar Precio", [this] { modificar_precio(); });
    crear_boton_sidebar(
        "🗑️ Eliminar Producto", [this] { eliminar_producto(); }, QString("#c0392b"));

    btn_cierre = new QPushButton("💰 CERRAR CAJA", sidebar);
    btn_cierre->setObjectName("btn_cierre");
    btn_cierre->setFont(letra({}, 14, true));
    colorear_boton(btn_cierre, "#2c3e50", "#34495e");
    connect(btn_cierre, &QPushButton::clicked, this, [this] { ejecutar_cierre_hoy(); });
    capa_sidebar_->addSpacing(20);
    capa_sidebar_->addWidget(btn_cierre, 0, Qt::AlignHCenter);
    capa_sidebar_->addSpacing(20);
    construir_mas_opciones();
    capa_sidebar_->addStretch();
}

// Functions beyond the catalogue go in one menu, so the sidebar keeps the
// height of a 768-line screen whatever is added.
void AdminWindow::construir_mas_opciones()
{
    menu_opciones = new QMenu(this);
    menu_opciones->setObjectName("menu_opciones");
    menu_opciones->addAction("👥 Cuentas", this, [this] { atender(this, [this] { abrir_cuentas(); }); });
    menu_opciones->addAction("🧮 Arqueo de Caja", this, [this] { atender(this, [this] { abrir_arqueo_caja(); }); });
    agregar_ventas_periodo(*menu_opciones, entorno_, this);
    agregar_impresoras(*menu_opciones, this, entorno_, cuenta_);
    // An empty action makes crear_boton_sidebar connect nothing; the click is connected below to
    // open the menu instead.
    btn_mas_opciones = crear_boton_sidebar("⚙️ Más opciones", {});
    btn_mas_opciones->setObjectName("btn_mas_opciones");
    connect(btn_mas_opciones, &QPushButton::clicked, this,
            [this] { menu_opciones->popup(btn_mas_opciones->mapToGlobal(QPoint(0, btn_mas_opciones->height()))); });
}

// On a screen too short for every button the sidebar scrolls instead of
// raising the window's minimum height.
QScrollArea* AdminWindow::desplazar_sidebar()
{
    auto* marco = new QScrollArea(this);
    marco->setObjectName("marco_sidebar");
    marco->setFixedWidth(ANCHO_SIDEBAR);
    marco->setFrameShape(QFrame::NoFrame);
    marco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sidebar is resized to the frame's width and scrolls only vertically, with the horizontal
    // bar off.
    marco->setWidgetResizable(true);
    marco->setWidget(sidebar);
    return marco;
}

QPushButton* AdminWindow::crear_boton_sidebar(const QString& texto, const std::function<void()>& accion,
                                              const std::optional<QString>& color)
{
    auto* boton = new QPushButton(texto, sidebar);
    boton->setFont(letra("Arial", 13, true));
    boton->setFixedSize(ANCHO_SIDEBAR - 2 * 20, 40);
    // The second colour is #922b21 for the red buttons and #1e8449 for any other colour given.
    if (color) colorear_boton(boton, *color, *color == "#c0392b" ? "#922b21" : "#1e8449");
    // accion is captured by value, so the connection keeps its own copy after the caller's
    // function is gone.
    if (accion) connect(boton, &QPushButton::clicked, this, [this, accion] { atender(this, accion); });
    // 8 px above and below each button, with layout spacing 0, leaves 16 px between two buttons.
    capa_sidebar_->addSpacing(8);
    capa_sidebar_->addWidget(boton, 0, Qt::AlignHCenter);
    capa_sidebar_->addSpacing(8);
    return boton;
}

void AdminWindow::construir_contenido()
{
    content_frame = new QWidget(this);
    content_frame->setObjectName("content_frame");
    auto* capa = new QVBoxLayout(content_frame);
    capa->setContentsMargins(20, 20, 20, 20);
    capa->setSpacing(0);

    search_entry = new QLineEdit(content_frame);
    search_entry->setObjectName("search_entry");
    search_entry->setPlaceholderText("🔎 Buscar producto por nombre...");
    search_entry->setAccessibleName(search_entry->placeholderText());
    search_entry->setFixedHeight(35);
    // Lets eventFilter rerun the search on each key release in this field.
    search_entry->installEventFilter(this);
    capa->addWidget(search_entry);
    capa->addSpacing(10);

    dynamic_frame = new QWidget(content_frame);
    dynamic_frame->setObjectName("dynamic_frame");
    capa->addWidget(dynamic_frame, 1);
    auto* vistas = new QVBoxLayout(dynamic_frame);
    vistas->setContentsMargins(0, 0, 0, 0);
    vistas->setSpacing(0);

    title_label = new QLabel("CATEGORÍAS", dynamic_frame);
    title_label->setObjectName("title_label");
    title_label->setFont(letra({}, 20, true));
    vistas->addSpacing(10);
    vistas->addWidget(title_label, 0, Qt::AlignHCenter);

    categories_frame = new QScrollArea(dynamic_frame);
    categories_frame->setObjectName("categories_frame");
    categories_frame->setWidgetResizable(true);
    categories_frame->setFrameShape(QFrame::NoFrame);
    // With the viewport not painting, the window's dark background shows behind the grid.
    categories_frame->viewport()->setAutoFillBackground(false);
    vistas->addWidget(categories_frame, 1);

    construir_area_productos();
    vistas->addWidget(products_frame, 1);
    // The product list starts hidden; mostrar_lista and the view switches toggle it against
    // categories_frame.
    products_frame->hide();
}

void AdminWindow::construir_area_productos()
{
    products_frame = new QWidget(dynamic_frame);
    products_frame->setObjectName("products_frame");
    auto* capa = new QVBoxLayout(products_frame);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    // The space above and below the button goes with it: the search list
    // hides both, and its header starts where the button would.
    barra_volver_ = new QWidget(products_frame);
    auto* barra = new QHBoxLayout(barra_volver_);
    barra->setContentsMargins(0, 10, 0, 10);
    auto* volver = new QPushButton("⬅ Volver", barra_volver_);
    volver->setObjectName("btn_volver");
    connect(volver, &QPushButton::clicked, this, [this] { volver_categorias(); });
    barra->addWidget(volver, 0, Qt::AlignLeft);
    capa->addWidget(barra_volver_);

    capa->addWidget(crear_encabezado_productos(products_frame));

    // The model belongs to the window, not to the list, and serves every list shown: mostrar_lista
    // replaces its rows.
    modelo_ = new ModeloProductos(this);
    lista_ = new ListaProductos(products_frame);
    lista_->setObjectName("lista_productos");
    lista_->setModel(modelo_);
    connect(lista_, &ListaProductos::fila_pulsada, this,
            [this](int fila) { seleccionar_producto(modelo_->nombre(fila), modelo_->precio(fila), fila); });
    capa->addWidget(lista_, 1);
}

bool AdminWindow::eventFilter(QObject* objeto, QEvent* evento)
{
    // Every key release, arrows included, reruns the search with the whole field text; the base
    // eventFilter is returned, so the line edit still gets the event.
    if (objeto == search_entry && evento->type() == QEvent::KeyRelease)
        atender(this, [this] { buscar_productos_admin(search_entry->text()); });
    return QWidget::eventFilter(objeto, evento);
}

void AdminWindow::atender(QWidget* padre, const std::function<void()>& trabajo)
{
    atrapar_errores(entorno_.dialogos, padre, trabajo);
}

void AdminWindow::limpiar_seleccion()
{
    producto_seleccionado.reset();
    frame_seleccionado.reset();
}

void AdminWindow::cargar_categorias()
{
    const std::vector<Categoria> categorias = leer_categorias(consulta());
    // A fresh grid on each call: setWidget destroys the previous one, so reloading after an edit
    // leaves no old buttons.
    auto* rejilla = new QWidget;
    rejilla->setObjectName("rejilla_categorias");
    auto* capa = new QGridLayout(rejilla);
    // 20 on every side of every button: 20 at the edges, 40 between buttons.
    capa->setContentsMargins(20, 20, 20, 20);
    capa->setSpacing(40);
    for (int c = 0; c < COLUMNAS_CATEGORIAS; ++c) capa->setColumnStretch(c, 1);
    int i = 0;
    for (const Categoria& categoria : categorias) {
        // Copied so each button's lambda keeps its own category id.
        const long long id = categoria.id;
        auto* boton = new QPushButton(texto_de_boton(categoria.nombre), rejilla);
        boton->setObjectName("boton_categoria");
        boton->setFixedSize(180, 80);
        connect(boton, &QPushButton::clicked, this,
                [this, id] { atender(this, [this, id] { mostrar_productos_categoria(id); }); });
        // Fills rows left to right: with 3 columns, the fifth category (i = 4) goes to row 1,
        // column 1.
        capa->addWidget(boton, i / COLUMNAS_CATEGORIAS, i % COLUMNAS_CATEGORIAS, Qt::AlignTop | Qt::AlignHCenter);
        ++i;
    }
    // A stretching row after the last one keeps the buttons at the top: with 4 categories, (4 + 2)
    // / 3 = 2, so the empty row 2 takes the spare height; with none, row 0 does.
    capa->setRowStretch((i + COLUMNAS_CATEGORIAS - 1) / COLUMNAS_CATEGORIAS, 1);
    categories_frame->setWidget(rejilla);
    // The scroll area would paint the grid; it has no background of its own.
    rejilla->setAutoFillBackground(false);
}

void AdminWindow::mostrar_productos_categoria(long long categoria_id)
{
    // Pages are read through consulta() with the category id bound in the lambda; true shows the
    // back bar and makes the list interactive.
    mostrar_lista([this,
                   categoria_id](long long desde,
                                 int cuantas) { return pagina_de_categoria(consulta(), categoria_id, desde, cuantas); },
                  true);
    // Clears the product chosen in any earlier list, after mostrar_lista has dropped only its row.
    limpiar_seleccion();
}

void AdminWindow::mostrar_lista(const LectorLista& leer, bool con_volver)
{
    // The first page is read in this handler: a file that cannot be opened
    // leaves the view as it was. A later page is read while scrolling: a
    // failure is told, and the next scroll asks for that page again, so an
    // incomplete list never passes for a whole one.
    modelo_->reemplazar(leer(PRIMER_ID, FILAS_POR_PAGINA).filas,
                        [this, leer](long long desde, int cuantas) -> std::optional<Filas> {
                            Resultado r;
                            // leer runs through atender, so anything it throws is handled there
                            // and does not leave the model's page request.
                            atender(this, [&] { r = leer(desde, cuantas); });
                            if (r.ok) return std::move(r.filas);
                            entorno_.dialogos.error(this, "Error",
                                                    "No se pudo leer el resto de la lista.\n"
                                                    "Se volverá a intentar al desplazarla.");
                            return std::nullopt;
                        });
    // Only the highlighted row is dropped: a search list keeps producto_seleccionado, while a
    // category list clears it right after.
    frame_seleccionado.reset();
    lista_->set_interactiva(con_volver);
    lista_->scrollToTop();
    barra_volver_->setVisible(con_volver);
    categories_frame->hide();
    products_frame->show();
}

void AdminWindow::seleccionar_producto(const std::string& nombre, double precio, int fila)
{
    producto_seleccionado = ProductoSeleccionado{nombre, precio};
    // The old row is repainted only while its index is below the model's row count, since a
    // replaced or shortened list may not have it.
    if (frame_seleccionado && *frame_seleccionado < modelo_->rowCount())
        modelo_->poner_fondo(*frame_seleccionado, FondoFila::Transparente);
    modelo_->poner_fondo(fila, FondoFila::Resaltado);
    lista_->marcar_fila(fila);
    frame_seleccionado = fila;
}

void AdminWindow::volver_categorias()
{
    products_frame->hide();
    categories_frame->show();
    limpiar_seleccion();
}

void AdminWindow::buscar_productos_admin(const QString& texto)
{
    const QString buscado = texto.trimmed();
    // An empty or blank field goes back to a freshly read category grid, and the chosen product is
    // kept.
    if (buscado.isEmpty()) {
        cargar_categorias();
        products_frame->hide();
        categories_frame->show();
        return;
    }
    mostrar_lista(
        [this, buscado = buscado.toStdString()](long long desde, int cuantas) {
            // The leading :: calls the free search function, not this method; it is given DB_PATH
            // itself instead of going through consultar.
            return ::buscar_productos_admin(entorno_.rutas.DB_PATH, buscado, desde, cuantas, PREFIJO_DIAGNOSTICO);
        },
        false);
}

VentanaEmergente* AdminWindow::crear_popup(const QString& titulo, int ancho, int alto)
{
    return abrir_emergente(this, titulo, ancho, alto);
}

ManejosCatalogo AdminWindow::manejos_catalogo()
{
    // The catalogue handlers get the window, its dialogs, both query callables, a popup factory,
    // callbacks that go back to and reload the category grid, and the database path.
    return {this,
            entorno_.dialogos,
            consulta(),
            consulta_juntas(),
            [this](const QString& titulo, int ancho, int alto) { return crear_popup(titulo, ancho, alto); },
            [this] { volver_categorias(); },
            [this] { cargar_categorias(); },
            entorno_.rutas.DB_PATH};
}

// Passes the current selection as it is, empty when nothing is chosen.
void AdminWindow::modificar_nombre() { catalogo_.modificar_nombre(producto_seleccionado); }

void AdminWindow::modificar_precio() { catalogo_.modificar_precio(producto_seleccionado); }

void AdminWindow::eliminar_producto() { catalogo_.eliminar_producto(producto_seleccionado); }

void AdminWindow::agregar_categoria() { catalogo_.agregar_categoria(); }

void AdminWindow::modificar_categoria() { catalogo_.modificar_categoria(); }

void AdminWindow::eliminar_categoria() { catalogo_.eliminar_categoria(); }

void AdminWindow::agregar_producto() { catalogo_.agregar_producto(); }

void AdminWindow::abrir_editor_mesas()
{
    // The editor is constructed inside atrapar_errores, so a failure while building it is handed
    // to the window's dialogs.
    atrapar_errores(entorno_.dialogos, this, [this] { (new EditorMesas(entorno_, this, consulta()))->show(); });
}

// The leading :: calls the free closing routine, which receives the environment, this window and
// the transaction callable.
void AdminWindow::ejecutar_cierre_hoy() { ::ejecutar_cierre_hoy(entorno_, this, consulta_juntas()); }

void AdminWindow::abrir_cuentas()
{
    ::abrir_cuentas({this, entorno_.dialogos, consulta(), consulta_juntas()}, cuenta_);
}

void AdminWindow::abrir_arqueo_caja()
{
    VentanaEmergente* ventana = crear_popup("Arqueo de Caja", 560, 680);
    // Without today's figures there is nothing to count against.
    if (!(new PanelArqueo(ventana, entorno_))->recargar()) ventana->close();
}
