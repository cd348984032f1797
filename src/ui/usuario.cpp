/*
 * Builds the order-taking window: categories on the left, a scrolling product grid in the middle,
 * and the order with its total, client field and action buttons on the right. Key releases in the
 * search and client fields reach eventFilter, which drives product search and the client handling.
 * Table work, payment, documents and the sale are handed to MesasPedido and free functions;
 * MesasPedido reaches back into the window only through the PantallaMesas handles built from its
 * members. Work from the map, category, table, ticket and finish buttons runs inside proteger. A
 * close request first asks about occupied tables, then ends the event loop and deletes the window
 * later.
 */
#include "ui/usuario.h"

#include <iostream>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "store/catalogo/busqueda_productos.h"
#include "store/catalogo/catalogo_datos.h"
#include "store/esquema.h"
#include "store/mesas/mesas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/tema.h"
#include "ui/documentos/documentos.h"
#include "ui/impresion/comandas.h"
#include "ui/venta/maquetacion.h"
#include "ui/venta/pago.h"

namespace {

// Each product button's grid place comes from its index: with 4 columns, index 5 sits in row 1,
// column 1.
constexpr int COLUMNAS_PRODUCTOS = 4;

QLabel* titulo_columna(const QString& texto, QWidget* padre)
{
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setFont(fuente(16, true));
    return etiqueta;
}

QVBoxLayout* columna_de(QWidget* marco, int margen_lateral)
{
    auto* columna = new QVBoxLayout(marco);
    columna->setContentsMargins(margen_lateral, 0, margen_lateral, 0);
    columna->setSpacing(0);
    return columna;
}

}  // namespace

// mesas_ is given DB_PATH and cuenta_, so both must already be initialised when it is built, which
// C++ decides by their declaration order in the class.
UsuarioWindow::UsuarioWindow(Entorno& entorno, std::string cuenta, QWidget* parent)
    : QWidget(parent),
      DB_PATH(entorno.rutas.DB_PATH),
      entorno_(entorno),
      cuenta_(std::move(cuenta)),
      mesas_(entorno, this, consulta(), DB_PATH, pedido_, pantalla_mesas(), cuenta_)
{
    setWindowTitle("Cafetería - Tomar Pedido");
    // The size it keeps where nothing maximises it (a desktop without a
    // window manager) or when the user restores it.
    resize(1280, 800);
    setWindowState(Qt::WindowMaximized);
    // The tables are prepared before load_categories and the comanda count make their first
    // queries.
    preparar_tablas(DB_PATH);
    crear_carpeta(entorno_.rutas.TICKETS_DIR);

    auto* columnas = new QHBoxLayout(this);
    columnas->setContentsMargins(0, 0, 0, 0);
    columnas->setSpacing(0);
    // The column builders must run before load_categories fills categories_container and before
    // mostrar_comandas_guardadas touches btn_comandas_guardadas.
    construir_columna_categorias();
    construir_columna_productos();
    construir_columna_pedido();
    columnas->addWidget(left_frame);
    columnas->addWidget(center_frame, 1);
    columnas->addWidget(right_frame);

    load_categories();
    // Comandas a printer never took, or that a terminal left half-sent when
    // it stopped, go out again once the window is up.
    if (mostrar_comandas_guardadas() > 0)
        QTimer::singleShot(0, this, [this] { proteger([this] { enviar_comandas_guardadas(); }); });
}

void UsuarioWindow::enviar_comandas_guardadas()
{
    ::enviar_comandas_guardadas(entorno_, this, DB_PATH);
    // The count is read again after the send, so the button shows only what is still kept.
    mostrar_comandas_guardadas();
}

bool UsuarioWindow::con_comandas() const
{
    try {
        // Configuration that cannot be read counts as no comandas, with no box.
        return leer_ajustes_impresora(entorno_.rutas.CONFIG_PATH).comandas_activas();
    } catch (const std::exception&) {
        return false;
    }
}

long long UsuarioWindow::mostrar_comandas_guardadas()
{
    // A terminal with no kitchen or bar printer sends none: it does not ask
    // the database either.
    const long long n = con_comandas() ? comandas_guardadas(DB_PATH) : 0;
    // With n = 3 the button reads "📨 Comandas sin enviar (3)" and shows; with 0 it hides.
    btn_comandas_guardadas->setText(QString("📨 Comandas sin enviar (%1)").arg(n));
    btn_comandas_guardadas->setVisible(n > 0);
    return n;
}

void UsuarioWindow::construir_columna_categorias()
{
    left_frame = new QFrame(this);
    left_frame->setObjectName("left_frame");
    left_frame->setFixedWidth(200);
    auto* columna = columna_de(left_frame, 10);
    agregar(columna, titulo_columna("CATEGORÍAS", left_frame), 15, 15, Qt::AlignHCenter);

    categories_container = new QWidget(left_frame);
    categories_container->setObjectName("categories_container");
    auto* botones = new QVBoxLayout(categories_container);
    botones->setContentsMargins(0, 4, 0, 4);
    botones->setSpacing(8);
    columna->addWidget(categories_container);
    columna->addStretch();
}

void UsuarioWindow::construir_columna_productos()
{
    center_frame = new QFrame(this);
    center_frame->setObjectName("center_frame");
    auto* columna = columna_de(center_frame, 10);
    agregar(columna, titulo_columna("PRODUCTOS", center_frame), 10, 10, Qt::AlignHCenter);

    search_entry = new QLineEdit(center_frame);
    search_entry->setObjectName("search_entry");
    search_entry->setFixedHeight(35);
    search_entry->setPlaceholderText("🔎 Buscar producto...");
    search_entry->setAccessibleName(search_entry->placeholderText());
    // The filter lets eventFilter see this field's key releases.
    search_entry->installEventFilter(this);
    agregar(columna, search_entry, 5, 5);

    // A category may hold more buttons than fit: the grid scrolls.
    auto* desplazable = new QScrollArea(center_frame);
    desplazable->setObjectName("products_scroll");
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // Made without a parent; setWidget gives it to the scroll area.
    products_frame = new QWidget;
    products_frame->setObjectName("products_frame");
    rejilla_productos_ = new QGridLayout(products_frame);
    rejilla_productos_->setContentsMargins(5, 5, 5, 5);
    rejilla_productos_->setSpacing(10);
    // Top-left alignment keeps a short result packed in the corner instead of spread over the
    // grid.
    rejilla_productos_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    desplazable->setWidget(products_frame);
    columna->addSpacing(10);
    columna->addWidget(desplazable, 1);
    columna->addSpacing(10);

    map_button = new QPushButton("🗺️ Ver mapa de mesas", center_frame);
    map_button->setObjectName("map_button");
    map_button->setFixedHeight(45);
    map_button->setFont(fuente(15, true));
    connect(map_button, &QPushButton::clicked, this, [this] { proteger([this] { ver_mapa(); }); });
    agregar(columna, map_button, 20, 20, Qt::AlignHCenter);
}

void UsuarioWindow::construir_columna_pedido()
{
    right_frame = new QFrame(this);
    right_frame->setObjectName("right_frame");
    right_frame->setFixedWidth(360);
    auto* columna = columna_de(right_frame, 10);
    agregar(columna, titulo_columna("PEDIDO", right_frame), 15, 15, Qt::AlignHCenter);

    order_list = new QScrollArea(right_frame);
    order_list->setObjectName("order_list");
    order_list->setWidgetResizable(true);
    order_list->setMinimumWidth(260);
    auto* filas = new QWidget;
    filas->setObjectName("order_rows");
    filas_pedido_ = new QVBoxLayout(filas);
    filas_pedido_->setContentsMargins(2, 2, 2, 2);
    filas_pedido_->setSpacing(4);
    filas_pedido_->addStretch();
    order_list->setWidget(filas);

    sin_enviar_label = new QLabel(right_frame);
    sin_enviar_label->setObjectName("sin_enviar");
    sin_enviar_label->setStyleSheet("color: #e67e22; font-weight: bold;");
    // Hidden until mostrar_sin_enviar reports more than 0.
    sin_enviar_label->hide();
    btn_comandas_guardadas = new QPushButton(right_frame);
    btn_comandas_guardadas->setObjectName("btn_comandas_guardadas");
    connect(btn_comandas_guardadas, &QPushButton::clicked, this,
            [this] { proteger([this] { enviar_comandas_guardadas(); }); });
    // Hidden until mostrar_comandas_guardadas finds comandas kept.
    btn_comandas_guardadas->hide();

    // The panel keeps its full height at the foot; the list takes the rest
    // and scrolls.
    bottom_frame = construir_panel_inferior();
    columna->addWidget(sin_enviar_label, 0, Qt::AlignRight);
    columna->addWidget(btn_comandas_guardadas);
    columna->addSpacing(5);
    columna->addWidget(order_list, 1);
    columna->addSpacing(5);
    agregar(columna, bottom_frame, 5, 5);
}

QFrame* UsuarioWindow::construir_panel_inferior()
{
    auto* panel = new QFrame(right_frame);
    panel->setObjectName("bottom_frame");
    auto* columna = columna_de(panel, 10);

    total_label = new QLabel("Total: $0.00", panel);
    total_label->setObjectName("total_label");
    total_label->setFont(fuente(18, true));
    agregar(columna, total_label, 5, 5, Qt::AlignHCenter);

    discount_label = new QLabel(panel);
    discount_label->setObjectName("discount_label");
    agregar(columna, discount_label, 0, 0, Qt::AlignHCenter);

    auto* rotulo_cliente = new QLabel("Cliente / Mesa", panel);
    agregar(columna, rotulo_cliente, 5, 0, Qt::AlignHCenter);

    entry_cliente = new QLineEdit(panel);
    entry_cliente->setObjectName("entry_cliente");
    entry_cliente->setAccessibleName(rotulo_cliente->text());
    entry_cliente->installEventFilter(this);
    agregar(columna, entry_cliente, 5, 5);

    btn_descuento = new QPushButton("Aplicar Descuento", panel);
    btn_descuento->setObjectName("btn_descuento");
    // Connected directly, without proteger, as is the observation button below.
    connect(btn_descuento, &QPushButton::clicked, this, &UsuarioWindow::apply_discount);
    agregar(columna, btn_descuento, 2, 2);

    btn_observacion = new QPushButton("Observación", panel);
    btn_observacion->setObjectName("btn_observacion");
    connect(btn_observacion, &QPushButton::clicked, this, &UsuarioWindow::add_observation);
    agregar(columna, btn_observacion, 2, 2);

    btn_ocupar_mesa = new QPushButton("Ocupar Mesa", panel);
    btn_ocupar_mesa->setObjectName("btn_ocupar_mesa");
    colorear_boton(btn_ocupar_mesa, "#ffcc00", "#e6b800", "black");
    btn_ocupar_mesa->setFont(fuente(15, true));
    connect(btn_ocupar_mesa, &QPushButton::clicked, this, [this] { proteger([this] { ocupar_mesa_callback(); }); });
    agregar(columna, btn_ocupar_mesa, 10, 2);

    btn_precuenta = new QPushButton("Emitir Ticket (Precuenta)", panel);
    btn_precuenta->setObjectName("btn_precuenta");
    colorear_boton(btn_precuenta, "#3498db", COLOR_ACENTO_HOVER);
    // No payment method, a pre-bill, and no sale number.
    connect(btn_precuenta, &QPushButton::clicked, this, [this] { proteger([this] { generar_ticket({}, true); }); });
    agregar(columna, btn_precuenta, 2, 2);

    btn_finalizar = new QPushButton("Finalizar Pedido", panel);
    btn_finalizar->setObjectName("btn_finalizar");
    colorear_boton(btn_finalizar, "#28a745", "#1e7e34");
    btn_finalizar->setFont(fuente_negrita());
    connect(btn_finalizar, &QPushButton::clicked, this, [this] { proteger([this] { finalize_order(); }); });
    agregar(columna, btn_finalizar, 2, 10);
    return panel;
}

Resultado UsuarioWindow::db_query(const std::string& query, const Parametros& params)
{
    // Every query of the window goes to the database at DB_PATH.
    return ejecutar_consulta(DB_PATH, query, params, "Error: ");
}

Consulta UsuarioWindow::consulta()
{
    // The routine captures this, so it is valid only while the window lives; mesas_, which keeps
    // it, is a member and goes with the window.
    return [this](const std::string& q, const Parametros& p) { return db_query(q, p); };
}

void UsuarioWindow::proteger(const std::function<void()>& trabajo)
{
    atrapar_errores(entorno_.dialogos, this, trabajo);
}

bool UsuarioWindow::eventFilter(QObject* objeto, QEvent* evento)
{
    // Every key release counts, also one that leaves the text as it was.
    if (evento->type() == QEvent::KeyRelease) {
        // The search runs on the whole current text at each release; the client field gets the key
        // event itself.
        if (objeto == search_entry)
            proteger([this] { buscar_productos(search_entry->text()); });
        else if (objeto == entry_cliente)
            on_cliente_change(static_cast<QKeyEvent*>(evento));
    }
    // The base filter's answer is returned, so the key still reaches its field.
    return QWidget::eventFilter(objeto, evento);
}

void UsuarioWindow::load_categories()
{
    auto* botones = categories_container->layout();
    // One button per category; the id is captured by value so each button loads its own category.
    for (const Categoria& categoria : categorias_del_pedido(consulta())) {
        const long long id = categoria.id;
        auto* boton = new QPushButton(texto_de_boton(categoria.nombre), categories_container);
        connect(boton, &QPushButton::clicked, this, [this, id] { proteger([this, id] { load_products(id); }); });
        botones->addWidget(boton);
    }
}

void UsuarioWindow::load_products(long long categoria_id)
{
    mostrar_resultados_busqueda(productos_del_pedido(consulta(), categoria_id).filas);
}

void UsuarioWindow::buscar_productos(const QString& texto)
{
    const QString buscado = recortar(texto);
    // When recortar leaves nothing, the grid is emptied instead of searching.
    if (buscado.isEmpty()) {
        mostrar_resultados_busqueda({});
        return;
    }
    mostrar_resultados_busqueda(buscar_productos_pedido(DB_PATH, buscado.toStdString(), "Error: ").filas);
}

void UsuarioWindow::mostrar_resultados_busqueda(const Filas& filas)
{
    productos_mostrados_.clear();
    // Column 0 is read as the name and column 1 as the price.
    for (const Fila& fila : filas) productos_mostrados_.push_back({texto(fila[0]), real(fila[1])});
    // The buttons of earlier results are relabelled, not made again; the
    // ones left over are hidden and wait for a longer result.
    while (botones_productos_.size() < productos_mostrados_.size()) crear_boton_producto();
    for (std::size_t i = 0; i < botones_productos_.size(); ++i) {
        QPushButton* boton = botones_productos_[i];
        if (i < productos_mostrados_.size()) {
            const auto& [name, price] = productos_mostrados_[i];
            boton->setText(texto_de_boton(texto_boton_producto(name, price)));
        }
        boton->setVisible(i < productos_mostrados_.size());
    }
}

void UsuarioWindow::crear_boton_producto()
{
    // The index is fixed at creation, but the product is read from productos_mostrados_ at click
    // time, so the button adds whatever it shows then.
    const int posicion = static_cast<int>(botones_productos_.size());
    auto* boton = new QPushButton(products_frame);
    boton->setFixedSize(150, 80);
    boton->hide();
    connect(boton, &QPushButton::clicked, this, [this, posicion] {
        // The pair is copied out before add_to_order runs.
        const auto [name, price] = productos_mostrados_.at(posicion);
        add_to_order(name, price);
    });
    rejilla_productos_->addWidget(boton, posicion / COLUMNAS_PRODUCTOS, posicion % COLUMNAS_PRODUCTOS);
    botones_productos_.push_back(boton);
}

void UsuarioWindow::closeEvent(QCloseEvent* evento)
{
    // The window never closes by itself: cerrar_seguro destroys it.
    evento->ignore();
    // cerrando_ makes a second close request, while the question is still open, do nothing.
    if (!cerrando_) on_closing();
}

void UsuarioWindow::on_closing()
{
    cerrando_ = true;
    try {
        const long long ocupadas = mesas_ocupadas(consulta());
        if (ocupadas > 0
            && !entorno_.dialogos.pregunta(
                this, "Mesas Pendientes",
                QString("Aún hay %1 mesa(s) sin finalizar.\n\n¿Desea cerrar el programa de todas formas?")
                    .arg(ocupadas))) {
            // Answering no clears the flag, so a later close asks again.
            cerrando_ = false;
            return;
        }
    } catch (const std::exception& e) {
        // A failed check is only printed, and the window closes anyway.
        std::cout << "Error al verificar mesas al cerrar: " << e.what() << std::endl;
    }
    cerrar_seguro();
}

void UsuarioWindow::cerrar_seguro()
{
    // Neither step can fail: Qt reports nothing here. The window goes away
    // once control is back in the event loop, with every pop-up it owns.
    QCoreApplication::exit(0);
    for (auto* hijo : findChildren<QWidget*>())
        if (hijo->isWindow()) hijo->hide();
    hide();
    deleteLater();
}

// The payment, the documents, the sale and the tables are parts of their
// own that receive the current order; the window keeps its operation names
// and delegates to them.

std::optional<std::string> UsuarioWindow::pedir_metodo_pago()
{
    // Kept in resultado_pago as well as returned.
    resultado_pago = elegir_metodo_pago(this);
    return resultado_pago;
}

std::optional<long long> UsuarioWindow::registrar_la_venta(const std::string& metodo)
{
    // The client goes in trimmed by recortar.
    return ::registrar_la_venta(this, entorno_, DB_PATH, pedido_, metodo, cuenta_,
                                recortar(entry_cliente->text()).toStdString());
}

void UsuarioWindow::generar_ticket(std::optional<std::string> metodo_pago, bool es_precuenta,
                                   std::optional<long long> numero)
{
    // The client field's text goes as typed, not trimmed.
    generar_documento(this, entorno_, pedido_, entry_cliente->text(), std::move(metodo_pago), es_precuenta, numero);
}

void UsuarioWindow::finalize_order()
{
    Dialogos& dialogos = entorno_.dialogos;
    // An empty order, or a blank client, stops before the payment is asked.
    if (order_items.empty()) {
        dialogos.advertencia(this, "Atención", "No hay productos en el pedido.");
        return;
    }
    const QString cliente = recortar(entry_cliente->text());
    if (cliente.isEmpty()) {
        dialogos.advertencia(this, "Atención", "Ingrese cliente o mesa.");
        return;
    }
    const std::optional<std::string> metodo = pedir_metodo_pago();
    if (!metodo) return;
    const QString pago = QString::fromStdString(*metodo);
    if (!dialogos.pregunta(this, "Confirmar Finalización",
                           QString("¿Finalizar el pedido de: %1?\n\nPago: %2\nSe generará el ticket y se "
                                   "registrará la venta.")
                               .arg(cliente, pago)))
        return;

    const std::optional<long long> numero = registrar_la_venta(*metodo);
    // Runs before the check of numero, so the count is shown anew also when no sale was
    // registered.
    mostrar_comandas_guardadas();
    if (!numero) return;
    // The sale stands whatever happens to its ticket.
    generar_ticket(metodo, false, numero);
    // The order and client are cleared only after a registered sale.
    reset_order();
    entry_cliente->clear();
    dialogos.informacion(this, "Pedido finalizado", QString("Venta registrada como %1.").arg(pago));
}

PantallaMesas UsuarioWindow::pantalla_mesas()
{
    // Aggregate order: recargar_pedido, mostrar_cliente, vaciar_cliente, emitir_precuenta,
    // finalizar, mostrar_sin_enviar, mostrar_guardadas.
    return {
        [this] { mostrar_pedido(); },
        [this](const QString& texto) { entry_cliente->setText(texto); },
        [this] { entry_cliente->clear(); },
        [this] { generar_ticket({}, true); },
        [this] { finalize_order(); },
        [this](long long n) {
            sin_enviar_label->setText(QString("%1 sin enviar").arg(n));
            sin_enviar_label->setAccessibleName(sin_enviar_label->text());
            // 0 hides the label; 2 shows "2 sin enviar".
            sin_enviar_label->setVisible(n > 0);
        },
        [this] { mostrar_comandas_guardadas(); },
    };
}

void UsuarioWindow::ver_mapa() { mesas_.ver_mapa(); }

void UsuarioWindow::abrir_menu_mesa(const QPoint& event_pos, const QString& numero, const QString& estado)
{
    mesas_.abrir_menu_mesa(event_pos, numero, estado);
}

bool UsuarioWindow::seleccionar_mesa(const QString& numero, QWidget* ventana)
{
    return mesas_.seleccionar_mesa(numero, ventana);
}

void UsuarioWindow::emitir_precuenta_desde_mapa(const QString& numero) { mesas_.emitir_precuenta_desde_mapa(numero); }

void UsuarioWindow::finalizar_desde_mapa(const QString& numero) { mesas_.finalizar_desde_mapa(numero); }

void UsuarioWindow::ocupar_mesa_callback()
{
    // The kept comandas are counted again once the order is parked.
    mesas_.ocupar_mesa(entry_cliente->text());
    mostrar_comandas_guardadas();
}
