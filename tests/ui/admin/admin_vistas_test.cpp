/*
 * Drives the administrator window through its fixture and checks what it shows: the sidebar, the
 * three-column category grid, a category's product list or a search's, row selection and its
 * highlight, paging of long lists by id, the list as an accessible table, and pop-ups. Tests
 * mostly create rows with the categoria, producto and sql helpers before abrir. They act through
 * pulsar, pulsar_categoria, pulsar_fila and buscar, and read results back through rejilla,
 * nombres_lista and the model's fondo. Small helpers here read the sidebar, build numbered product
 * names and scroll a list until it stops growing.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "soporte/admin.h"
#include "ui/comun/tema.h"

namespace {

using Nombres = std::vector<std::string>;

// Texts of the sidebar's labels and buttons, top to bottom.
QStringList textos_sidebar(QWidget* sidebar)
{
    // Layout items without a widget, such as spacers, give a null pointer, which both casts
    // reject, so only buttons and labels are collected.
    QStringList textos;
    auto* capa = sidebar->layout();
    for (int i = 0; i < capa->count(); ++i) {
        QWidget* w = capa->itemAt(i)->widget();
        if (auto* b = qobject_cast<QPushButton*>(w)) textos << b->text();
        if (auto* e = qobject_cast<QLabel*>(w)) textos << e->text();
    }
    return textos;
}

// Scrolls the list to its end until no further page comes.
void desplazar_hasta_el_final(ListaProductos* l)
{
    // Starting at -1 makes the loop run at least once; it ends when a jump to the bottom brings no
    // new rows, that is, when no further page was fetched.
    int filas = -1;
    while (filas != l->model()->rowCount()) {
        filas = l->model()->rowCount();
        // Events run before and after the jump, so the layout settles and the fetch that reaching
        // the bottom triggers is done before the count is compared again.
        QApplication::processEvents();
        l->verticalScrollBar()->setValue(l->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
}

// The range is half-open: (0, 3) gives Producto 0, Producto 1 and Producto 2.
Nombres productos_numerados(int desde, int hasta)
{
    Nombres n;
    for (int i = desde; i < hasta; ++i) n.push_back("Producto " + std::to_string(i));
    return n;
}

TEST_F(VentanaAdmin, ConstruyeVentanaSidebarYContenido)
{
    AdminWindow& v = abrir();
    EXPECT_EQ(v.windowTitle(), "Panel Administrador - Bar Café");
    EXPECT_EQ(v.size(), QSize(1150, 750));
    EXPECT_EQ(v.palette().color(QPalette::Window), QColor("#1a1a1a"));
    EXPECT_EQ(v.sidebar->width(), 240);
    EXPECT_EQ(textos_sidebar(v.sidebar),
              (QStringList{"Gastronomía Bar", "🗺️ EDITAR MAPA", "➕ Nueva Categoría", "✏️ Modificar Categoría",
                           "🗑️ Eliminar Categoría", "--- Gestión de Productos ---", "➕ Nuevo Producto",
                           "✏️ Modificar Nombre", "💰 Modificar Precio", "🗑️ Eliminar Producto",
                           "💰 CERRAR CAJA", "⚙️ Más opciones"}));

    EXPECT_EQ(v.btn_editar_mapa->objectName(), "btn_editar_mapa");
    EXPECT_EQ(v.btn_editar_mapa->styleSheet(), estilo_boton("#27ae60", "#1e8449"));
    EXPECT_EQ(boton("🗑️ Eliminar Categoría")->styleSheet(), estilo_boton("#c0392b", "#922b21"));
    EXPECT_EQ(boton("🗑️ Eliminar Producto")->styleSheet(), estilo_boton("#c0392b", "#922b21"));
    // Ordinary catalogue buttons carry no style sheet of their own; only the map, delete and
    // close-register buttons are coloured.
    EXPECT_EQ(boton("➕ Nuevo Producto")->styleSheet(), "");
    EXPECT_EQ(boton("➕ Nuevo Producto")->size(), QSize(200, 40));
    EXPECT_EQ(v.btn_mas_opciones->size(), QSize(200, 40));
    EXPECT_EQ(v.btn_mas_opciones->font(), boton("➕ Nuevo Producto")->font());
    EXPECT_EQ(v.btn_mas_opciones->styleSheet(), "");
    EXPECT_EQ(v.btn_cierre->objectName(), "btn_cierre");
    EXPECT_EQ(v.btn_cierre->styleSheet(), estilo_boton("#2c3e50", "#34495e"));

    EXPECT_EQ(v.search_entry->placeholderText(), "🔎 Buscar producto por nombre...");
    EXPECT_EQ(v.search_entry->height(), 35);
    EXPECT_EQ(v.title_label->text(), "CATEGORÍAS");
    // The window opens on the category grid with no product chosen.
    EXPECT_TRUE(en_rejilla());
    EXPECT_FALSE(v.producto_seleccionado);
}

TEST_F(VentanaAdmin, MasOpcionesAbreElMenuDeLasFuncionesAjenasAlCatalogo)
{
    AdminWindow& v = abrir();
    pulsar(v.btn_mas_opciones);
    ASSERT_TRUE(v.menu_opciones->isVisible());
    QStringList entradas;
    for (QAction* a : v.menu_opciones->actions()) entradas << a->text();
    EXPECT_EQ(entradas,
              (QStringList{"👥 Cuentas", "🧮 Arqueo de Caja", "📊 Ventas por período", "🖨️ Impresoras"}));
    v.menu_opciones->close();
}

// A 1366 × 768 or 1024 × 768 screen less its task bar and title bar.
TEST_F(VentanaAdmin, CabeEnUnaPantallaPequenaConCadaBotonAlAlcance)
{
    AdminWindow& v = abrir();
    // 1024 × 600 is smaller than the default 1150 × 750, so the window must accept the smaller
    // size rather than keep it as a minimum.
    v.resize(1024, 600);
    QApplication::processEvents();
    EXPECT_EQ(v.size(), QSize(1024, 600));
    auto* marco = v.findChild<QScrollArea*>("marco_sidebar");
    ASSERT_NE(marco, nullptr);
    // Each button is scrolled into view and must then lie wholly inside both the window and the
    // sidebar's scroll viewport, so the frame's edge cuts none of them off.
    for (QPushButton* b : v.sidebar->findChildren<QPushButton*>()) {
        marco->ensureWidgetVisible(b, 0, 0);
        QApplication::processEvents();
        const QRect en_ventana(b->mapTo(&v, QPoint(0, 0)), b->size());
        EXPECT_TRUE(v.rect().contains(en_ventana)) << b->text().toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), marco->viewport()->size())
                        .contains(QRect(b->mapTo(marco->viewport(), QPoint(0, 0)), b->size())))
            << b->text().toStdString();
    }
}

TEST_F(VentanaAdmin, RejillaDeTresColumnasPorIdAscendente)
{
    // Created in this order, the categories get ascending ids, and the grid follows that order.
    for (const char* n : {"Bebidas", "Postres", "Cafés", "Tés & Tisanas"}) categoria(n);
    abrir();
    // "&&" is how a button shows one "&" instead of taking it as a shortcut.
    EXPECT_EQ(rejilla(), (QStringList{"Bebidas", "Postres", "Cafés", "Tés && Tisanas"}));
    auto* capa = static_cast<QGridLayout*>(ventana->categories_frame->widget()->layout());
    int fila = 0, columna = 0, span_f = 0, span_c = 0;
    // The fourth category has index 3: row 3 / 3 = 1, column 3 % 3 = 0, the start of the second
    // row.
    capa->getItemPosition(capa->indexOf(boton("Tés && Tisanas")), &fila, &columna, &span_f, &span_c);
    EXPECT_EQ(fila, 1);
    EXPECT_EQ(columna, 0);
    EXPECT_EQ(boton("Bebidas")->size(), QSize(180, 80));
}

TEST_F(VentanaAdmin, ListaDeUnaCategoriaConVolverYPrecioComoTextoDeDinero)
{
    const long long bebidas = categoria("Bebidas");
    const long long postres = categoria("Postres");
    producto("Agua", 5, bebidas);
    producto("Flan", 3.25, postres);
    producto("Jugo", 2.5, bebidas);
    abrir();
    pulsar_categoria("Bebidas");
    EXPECT_TRUE(en_lista());
    EXPECT_TRUE(volver_visible());
    EXPECT_NE(ventana->findChild<QWidget*>("encabezado_productos"), nullptr);
    EXPECT_EQ(nombres_lista(), (Nombres{"Agua", "Jugo"}));
    // The price is a dollar sign before the number's own text: 5 becomes $5.0, and 2.5 later
    // becomes $2.5, not a fixed two decimals.
    EXPECT_EQ(modelo()->index(0, ModeloProductos::ColPrecio).data().toString(), "$5.0");
    EXPECT_EQ(modelo()->index(0, ModeloProductos::ColCategoria).data().toString(), "Bebidas");
    // A row that was never picked is painted with the framed background.
    EXPECT_EQ(modelo()->fondo(0), FondoFila::Marco);
    // Rows take the full width less 10 on each side; the price and the
    // category start where the header's labels do.
    QApplication::processEvents();
    EXPECT_EQ(lista()->marco_de_fila(0).width(), lista()->viewport()->width() - 20);
    auto* encabezado = ventana->findChild<QWidget*>("encabezado_productos");
    const QList<QLabel*> titulos = encabezado->findChildren<QLabel*>();
    ASSERT_EQ(titulos.size(), 3);
    // Indexing titulos by column number relies on the header creating its three labels in column
    // order; each label from the price on must start at the same x as its column.
    for (int c = ModeloProductos::ColPrecio; c < ModeloProductos::COLUMNAS; ++c)
        EXPECT_EQ(titulos[c]->mapTo(ventana.get(), QPoint()).x(),
                  lista()->viewport()->mapTo(ventana.get(), QPoint(lista()->columnViewportPosition(c), 0)).x())
            << c;
}

TEST_F(VentanaAdmin, SeleccionResaltaLaFilaYDejaTransparenteLaAnterior)
{
    const long long c = categoria("Bebidas");
    for (const char* n : {"Agua", "Jugo", "Soda"}) producto(n, 2, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(0);
    pulsar_fila(1);
    // Row 0, picked and then left, turns transparent, row 1 is highlighted, and row 2, never
    // picked, keeps its frame.
    EXPECT_EQ(modelo()->fondo(0), FondoFila::Transparente);
    EXPECT_EQ(modelo()->fondo(1), FondoFila::Resaltado);
    EXPECT_EQ(modelo()->fondo(2), FondoFila::Marco);
    EXPECT_EQ(ventana->producto_seleccionado->nombre, "Jugo");
    // Picking the current row again leaves it highlighted rather than toggling it off.
    pulsar_fila(1);
    EXPECT_EQ(modelo()->fondo(1), FondoFila::Resaltado);
    // frame_seleccionado holds the index of the highlighted row.
    EXPECT_EQ(ventana->frame_seleccionado, 1);

    // A right press selects nothing.
    const QRect celda = lista()->visualRect(modelo()->index(2, 0));
    // The press lands in the middle of row 2's first cell.
    QTest::mouseClick(lista()->viewport(), Qt::RightButton, {}, celda.center());
    EXPECT_EQ(ventana->producto_seleccionado->nombre, "Jugo");
}

TEST_F(VentanaAdmin, VolverMuestraLaRejillaSinReconstruirlaYVaciaLaSeleccion)
{
    const long long c = categoria("Bebidas");
    producto("Agua", 1, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(0);
    // This category is added after the grid was built, and its absence below shows that Volver
    // reuses the old grid instead of reading again.
    categoria("Nueva");
    pulsar("⬅ Volver");
    EXPECT_TRUE(en_rejilla());
    EXPECT_EQ(rejilla(), QStringList{"Bebidas"});
    EXPECT_FALSE(ventana->producto_seleccionado);
    EXPECT_FALSE(ventana->frame_seleccionado);
}

TEST_F(VentanaAdmin, BusquedaMuestraListaSinVolverYConservaLaSeleccion)
{
    const long long c = categoria("Bebidas");
    producto("Agua", 1, c);
    producto("Agua tónica", 2, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(1);
    buscar("agua");
    EXPECT_TRUE(en_lista());
    EXPECT_FALSE(volver_visible());
    EXPECT_EQ(nombres_lista(), (Nombres{"Agua", "Agua tónica"}));
    ASSERT_TRUE(ventana->producto_seleccionado);
    EXPECT_EQ(ventana->producto_seleccionado->nombre, "Agua tónica");
    // The chosen product is kept through the search, but its row (row 1 here) shows the plain
    // frame, since search rows are never highlighted.
    EXPECT_EQ(modelo()->fondo(1), FondoFila::Marco);

    // Rows of the search list do not react to the mouse.
    pulsar_fila(0);
    EXPECT_EQ(ventana->producto_seleccionado->nombre, "Agua tónica");
    EXPECT_EQ(modelo()->fondo(0), FondoFila::Marco);
}

TEST_F(VentanaAdmin, EncabezadoDeLaBusquedaArribaSinElEspacioDeVolver)
{
    producto("Agua", 1, categoria("Bebidas"));
    abrir();
    // Measures the header's top within products_frame once pending layout events have run.
    auto altura_encabezado = [this] {
        QApplication::processEvents();
        const QWidget* encabezado = ventana->findChild<QWidget*>("encabezado_productos");
        return encabezado->mapTo(ventana->products_frame, QPoint(0, 0)).y();
    };
    pulsar_categoria("Bebidas");
    const int alto_volver = ventana->findChild<QPushButton*>("btn_volver")->height();
    // Inside a category the header sits ten pixels below the Volver button, which itself sits ten
    // pixels from the top.
    EXPECT_EQ(altura_encabezado(), 10 + alto_volver + 10);
    buscar("agua");
    EXPECT_EQ(altura_encabezado(), 0);
}

TEST_F(VentanaAdmin, TextoEnBlancoReconstruyeLaRejillaYConservaLaSeleccion)
{
    const long long c = categoria("Bebidas");
    producto("Agua", 1, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(0);
    categoria("Postres");
    // Text of only spaces counts as empty: the grid is rebuilt, now including Postres, which was
    // added after opening, and the earlier choice stays.
    buscar("   ");
    EXPECT_TRUE(en_rejilla());
    EXPECT_EQ(rejilla(), (QStringList{"Bebidas", "Postres"}));
    ASSERT_TRUE(ventana->producto_seleccionado);
    EXPECT_EQ(ventana->producto_seleccionado->nombre, "Agua");
}

TEST_F(VentanaAdmin, TeclaQueNoCambiaElTextoTambienBusca)
{
    const long long c = categoria("Bebidas");
    producto("Agua", 1, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(0);
    categoria("Postres");
    // Neither key changes the text, yet each runs the search on the empty entry, which rebuilds
    // the grid; every pass reopens Bebidas first because the previous key returned to the grid.
    for (Qt::Key tecla : {Qt::Key_Shift, Qt::Key_Left}) {
        pulsar_categoria("Bebidas");
        pulsar_fila(0);
        QTest::keyClick(ventana->search_entry, tecla);
        EXPECT_TRUE(en_rejilla()) << tecla;
        EXPECT_EQ(rejilla(), (QStringList{"Bebidas", "Postres"}));
        EXPECT_TRUE(ventana->producto_seleccionado);
    }
}

// One search: the text typed and the names expected, in id order.
struct CasoPatron {
    const char* texto;
    Nombres esperados;
};

class PatronBusqueda : public VentanaAdmin, public ::testing::WithParamInterface<CasoPatron> {};

TEST_P(PatronBusqueda, BuscaConLikeSobreElNombreEnMinusculas)
{
    const long long c = categoria("Varios");
    for (const char* n : {"Café", "CAFÉ", "Té verde", "Éclair", "100% jugo", "Capa"}) producto(n, 1, c);
    // Huérfano points at category 99, which was never created; the last case shows that such a
    // product is never found, even by its exact name.
    producto("Huérfano", 1, 99);
    abrir();
    // % and _ act as LIKE wildcards, so "%" lists all six products, "ca_a" finds Capa and "0%j"
    // finds "100% jugo"; surrounding spaces are trimmed, so "  café " matches only Café.
    buscar(QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(nombres_lista(), GetParam().esperados);
}

// LOWER and LIKE fold only A to Z: "É" and "é" stay different letters.
INSTANTIATE_TEST_SUITE_P(Casos, PatronBusqueda,
                         ::testing::Values(CasoPatron{"%", {"Café", "CAFÉ", "Té verde", "Éclair", "100% jugo", "Capa"}},
                                           CasoPatron{"caf", {"Café", "CAFÉ"}}, CasoPatron{"  café ", {"Café"}},
                                           CasoPatron{"CAFÉ", {"CAFÉ"}}, CasoPatron{"ca_a", {"Capa"}},
                                           CasoPatron{"éclair", {}}, CasoPatron{"ÉCLAIR", {"Éclair"}},
                                           CasoPatron{"0%j", {"100% jugo"}}, CasoPatron{"Huérfano", {}}));

TEST_F(VentanaAdmin, CatalogoMayorQueLaVentanaSeDesplaza)
{
    {
        // All 90 rows go in through one transaction on a direct connection, committed once before
        // the window opens.
        Conexion c(rutas.DB_PATH);
        Transaccion t(c);
        for (int i = 1; i <= 30; ++i)
            c.ejecutar("INSERT INTO categorias (nombre) VALUES (?)", {"Categoría " + std::to_string(i)});
        // The 60 products go to category id 30, which the test then opens as Categoría 30.
        for (int i = 0; i < 60; ++i)
            c.ejecutar("INSERT INTO productos (nombre, precio, categoria_id) VALUES (?, ?, 30)",
                       {"Producto " + std::to_string(i), static_cast<double>(i)});
        t.confirmar();
    }
    abrir();
    QApplication::processEvents();
    EXPECT_GT(ventana->categories_frame->verticalScrollBar()->maximum(), 0);
    pulsar_categoria("Categoría 30");
    QApplication::processEvents();
    EXPECT_GT(lista()->verticalScrollBar()->maximum(), 0);
    desplazar_hasta_el_final(lista());
    // All 60 rows are present only after scrolling, because the model loads them a page at a time.
    EXPECT_EQ(modelo()->rowCount(), 60);
}

// Imported or hand-edited files hold ids of zero and below.
TEST_F(VentanaAdmin, ProductosDeIdCeroONegativoSeListanComoLosDemas)
{
    const long long c = categoria("Varios");
    // The smallest 64-bit integer is written as -9223372036854775807 - 1 because
    // 9223372036854775808 does not fit in a signed 64-bit literal.
    sql("INSERT INTO productos (id, nombre, precio, categoria_id) VALUES (-9223372036854775807 - 1, 'Mínimo', 1, ?),"
        " (-5, 'Negativo', 1, ?), (0, 'Cero', 1, ?), (3, 'Tres', 1, ?)",
        {c, c, c, c});
    abrir();
    const Nombres esperados{"Mínimo", "Negativo", "Cero", "Tres"};
    pulsar_categoria("Varios");
    // Sorted by id, the four come out in insertion order with the minimum first, so paging that
    // starts after the last id shown must still include the lowest possible id.
    EXPECT_EQ(nombres_lista(), esperados) << "lista de la categoría";
    buscar("e");
    // Mínimo contains no "e" and drops out of the search.
    EXPECT_EQ(nombres_lista(), (Nombres{"Negativo", "Cero", "Tres"})) << "búsqueda";
}

// A page that cannot be read while scrolling is told, once, and asked for
// again at the next scroll: the list never ends early without a word.
TEST_F(VentanaAdmin, PaginaQueNoSePuedeLeerSeAvisaYSeReintentaAlDesplazar)
{
    const long long c = categoria("Varios");
    // 2F + 3 rows, with F = FILAS_POR_PAGINA, give a first page of F and more still to fetch.
    for (const std::string& n : productos_numerados(0, 2 * FILAS_POR_PAGINA + 3)) producto(n, 1, c);
    abrir();
    pulsar_categoria("Varios");
    QApplication::processEvents();
    ASSERT_EQ(modelo()->rowCount(), FILAS_POR_PAGINA);

    // Renaming the table makes reading the next page fail while the model keeps the rows already
    // loaded.
    sql("ALTER TABLE productos RENAME TO productos_aparte");
    QScrollBar* barra = lista()->verticalScrollBar();
    barra->setValue(barra->maximum());
    QApplication::processEvents();
    // Growing the list by one pixel gives the view another chance to ask for the page; the count
    // staying at one dialog shows the failure is reported only once.
    lista()->resize(lista()->width(), lista()->height() + 1);
    QApplication::processEvents();
    EXPECT_EQ(modelo()->rowCount(), FILAS_POR_PAGINA);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");

    sql("ALTER TABLE productos_aparte RENAME TO productos");
    // One wheel step down is the next scroll, which asks for the page again now that the table is
    // back.
    QWheelEvent rueda(QPointF(10, 10), lista()->viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lista()->viewport(), &rueda);
    QApplication::processEvents();
    EXPECT_GT(modelo()->rowCount(), FILAS_POR_PAGINA);
    desplazar_hasta_el_final(lista());
    EXPECT_EQ(nombres_lista(), productos_numerados(0, 2 * FILAS_POR_PAGINA + 3));
    // The retry succeeds without a word: the only dialog is still the first error.
    EXPECT_EQ(dialogos.cajas.size(), 1u);
}

// A long list is read a page at a time as it is scrolled, by the last id
// shown: rows that another instance adds or deletes meanwhile neither repeat
// nor hide others, and no read stays open between pages.
TEST_F(VentanaAdmin, ListaLargaSeLeePorPaginasAlDesplazarseEnOrdenDeId)
{
    const long long c = categoria("Varios");
    // 3F + 7 rows need four pages.
    const int total = 3 * FILAS_POR_PAGINA + 7;
    for (const std::string& n : productos_numerados(0, total)) producto(n, 1, c);
    abrir();
    pulsar_categoria("Varios");
    QApplication::processEvents();
    EXPECT_EQ(modelo()->rowCount(), FILAS_POR_PAGINA);

    {
        // This connection's writes land after the first page is on screen and before any later
        // page is read.
        Conexion otra(rutas.DB_PATH, 0);
        Transaccion t(otra);
        otra.ejecutar("DELETE FROM productos WHERE nombre = 'Producto 0'");
        otra.ejecutar("DELETE FROM productos WHERE nombre = ?", {"Producto " + std::to_string(total - 1)});
        otra.ejecutar("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Nuevo', 1, ?)", {c});
        t.confirmar();
    }
    desplazar_hasta_el_final(lista());
    // Producto 0 was already shown and stays; the last product had not been fetched yet and never
    // appears; Nuevo gets a higher id and shows up last, so the list again holds total names.
    Nombres esperados = productos_numerados(0, total - 1);
    esperados.push_back("Nuevo");
    EXPECT_EQ(nombres_lista(), esperados);

    // A row of a later page is selected like any other.
    const int fila = 2 * FILAS_POR_PAGINA + 3;
    lista()->scrollTo(modelo()->index(fila, 0));
    pulsar_fila(fila);
    ASSERT_TRUE(ventana->producto_seleccionado);
    EXPECT_EQ(ventana->producto_seleccionado->nombre, esperados[fila]);
    EXPECT_EQ(modelo()->fondo(fila), FondoFila::Resaltado);
}

// What assistive technology reads: a table with one cell per column, in
// column order, and the highlighted row as the selected one.
TEST_F(VentanaAdmin, CadaCeldaSeLeeSolaYLaFilaElegidaSePublicaSeleccionada)
{
    // Accessibility is switched on for this test only, and off again at its end, so the interfaces
    // read below exist.
    QAccessible::setActive(true);
    const long long c = categoria("Bebidas");
    producto("Agua", 5, c);
    producto("Jugo", 2.5, c);
    abrir();
    pulsar_categoria("Bebidas");
    pulsar_fila(1);
    QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(lista());
    ASSERT_NE(vista, nullptr);
    QAccessibleTableInterface* tabla = vista->tableInterface();
    ASSERT_NE(tabla, nullptr);
    ASSERT_EQ(tabla->rowCount(), 2);
    ASSERT_EQ(tabla->columnCount(), 3);
    // Each cell reads as the model's text for its column, with the price shown as it appears on
    // screen.
    const QStringList esperadas[] = {{"Agua", "$5.0", "Bebidas"}, {"Jugo", "$2.5", "Bebidas"}};
    for (int f = 0; f < 2; ++f)
        for (int col = 0; col < 3; ++col) {
            QAccessibleInterface* celda = tabla->cellAt(f, col);
            ASSERT_NE(celda, nullptr);
            EXPECT_EQ(celda->text(QAccessible::Name), esperadas[f][col]) << f << "," << col;
            EXPECT_EQ(celda->state().selected, f == 1) << f << "," << col;
        }
    EXPECT_EQ(tabla->selectedRows(), QList<int>{1});

    // "u" matches both Agua and Jugo, so the table keeps two rows, but search rows cannot be
    // picked and none is published as selected.
    buscar("u");
    EXPECT_EQ(tabla->rowCount(), 2);
    EXPECT_TRUE(tabla->selectedRows().isEmpty());
    QAccessible::setActive(false);
}

TEST_F(VentanaAdmin, PopupModalDelDuenoYConFocoTrasCienMilisegundos)
{
    abrir();
    VentanaEmergente* p = ventana->crear_popup("Prueba");
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->parentWidget(), ventana.get());
    EXPECT_EQ(p->windowTitle(), "Prueba");
    EXPECT_EQ(p->size(), QSize(350, 300));
    EXPECT_EQ(p->windowModality(), Qt::ApplicationModal);
    // QTRY_COMPARE polls, so the focus that arrives after the delay is waited for rather than
    // checked at once.
    QTRY_COMPARE(QApplication::activeWindow(), p);
    p->close();
}

}  // namespace
