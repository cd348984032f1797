/*
 * Tests the order screen's catalog panel, driven through the VentanaUsuario fixture's helpers.
 * Each test seeds categories and products before abrir builds the window, then reads the widgets
 * by object name. The tests cover four things: the empty layout, category buttons filling a grid
 * of four columns, and the search box filling the same grid. For the search they check ranking,
 * the twenty-result cap, pattern rules and reuse of buttons. Clicking a product button adds an
 * order line, and the tests check it through order_items and the rows on screen.
 */
#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "soporte/usuario.h"

namespace {

// An empty subclass gives these tests their own suite name while they share VentanaUsuario's setup
// and helpers.
class UsuarioCatalogo : public VentanaUsuario {};

TEST_F(UsuarioCatalogo, SeConstruyeVaciaConSusColumnasYLaCarpetaDeTickets)
{
    // The tickets folder must not exist yet, so the later is_directory check proves that building
    // the window creates it.
    ASSERT_FALSE(std::filesystem::exists(rutas.TICKETS_DIR));
    UsuarioWindow& w = abrir();

    EXPECT_EQ(w.windowTitle(), "Cafetería - Tomar Pedido");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(std::filesystem::is_directory(rutas.TICKETS_DIR));
    EXPECT_EQ(buscar<QWidget>("left_frame")->width(), 200);
    EXPECT_EQ(buscar<QWidget>("right_frame")->width(), 360);
    EXPECT_EQ(buscar<QLineEdit>("search_entry")->placeholderText(), "🔎 Buscar producto...");
    EXPECT_EQ(buscar<QLineEdit>("search_entry")->height(), 35);
    EXPECT_EQ(buscar<QLabel>("total_label")->text(), "Total: $0.00");
    EXPECT_EQ(buscar<QLabel>("discount_label")->text(), "");
    EXPECT_EQ(buscar<QLineEdit>("entry_cliente")->text(), "");
    // Each pair is an object name and its expected caption. The loop streams the name so that a
    // failed check says which button it was.
    const std::pair<const char*, const char*> botones[] = {
        {"map_button", "🗺️ Ver mapa de mesas"},
        {"btn_descuento", "Aplicar Descuento"},
        {"btn_observacion", "Observación"},
        {"btn_ocupar_mesa", "Ocupar Mesa"},
        {"btn_precuenta", "Emitir Ticket (Precuenta)"},
        {"btn_finalizar", "Finalizar Pedido"},
    };
    for (auto [nombre, texto] : botones) EXPECT_EQ(buscar<QPushButton>(nombre)->text(), texto) << nombre;
    EXPECT_EQ(buscar<QPushButton>("map_button")->height(), 45);

    // No categories: only the heading; no products until a search.
    EXPECT_TRUE(buscar<QWidget>("categories_container")->findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(botones_productos(w).empty());
    // A fresh window holds no order lines and no chosen table.
    EXPECT_TRUE(w.order_items.empty());
    EXPECT_FALSE(w.mesa_actual.has_value());
}

TEST_F(UsuarioCatalogo, NueveProductosEnFilasDeCuatroCuatroYUnoQueAgreganLineas)
{
    const long long bebidas = crear_categoria("Bebidas");
    const long long postres = crear_categoria("Postres");
    // Eight drinks plus "Té & Pan" make nine products in Bebidas, enough to fill two rows of four
    // and start a third.
    for (int i = 1; i <= 8; ++i) crear_producto("Bebida " + std::to_string(i), 1.5, bebidas);
    crear_producto("Té & Pan", 3.0, bebidas);
    crear_producto("Flan", 4.25, postres);
    UsuarioWindow& w = abrir();

    auto categorias = buscar<QWidget>("categories_container")->findChildren<QPushButton*>();
    ASSERT_EQ(categorias.size(), 2);
    EXPECT_EQ(categorias[0]->text(), "Bebidas");
    EXPECT_EQ(categorias[1]->text(), "Postres");

    // Postres is clicked first and shows only Flan, so the grid holds only the clicked category's
    // products.
    QTest::mouseClick(categorias[1], Qt::LeftButton);
    EXPECT_EQ(textos_productos(w), QStringList{"Flan\n$4.25"});

    QTest::mouseClick(categorias[0], Qt::LeftButton);
    auto botones = botones_productos(w);
    ASSERT_EQ(botones.size(), 9u);
    // Button i sits at row i / 4 and column i % 4. For example, the ninth button (i = 8) lands at
    // row 2, column 0.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(botones[i].fila, i / 4) << i;
        EXPECT_EQ(botones[i].columna, i % 4) << i;
        EXPECT_EQ(botones[i].boton->size(), QSize(150, 80));
    }
    // In the grid the price is not padded to two decimals ("$1.5"). The order row below shows two
    // ("$3.00").
    EXPECT_EQ(botones[0].boton->text(), "Bebida 1\n$1.5");
    // "&" is shown as such, not taken as a shortcut mark.
    EXPECT_EQ(botones[8].boton->text(), "Té && Pan\n$3.0");

    // The line stores the plain name with a single "&", and it is not locked.
    QTest::mouseClick(botones[8].boton, Qt::LeftButton);
    ASSERT_EQ(w.order_items.size(), 1u);
    EXPECT_EQ(w.order_items[0].name, "Té & Pan");
    EXPECT_EQ(w.order_items[0].price, 3.0);
    EXPECT_FALSE(w.order_items[0].bloqueado);
    EXPECT_EQ(filas_en_pantalla(w), QStringList{"Té & Pan  -  $3.00"});
}

// A new result relabels the buttons already in the grid; each one adds the
// product that it shows now, not the one it showed when it was made.
TEST_F(UsuarioCatalogo, OtraBusquedaReusaLosBotonesYCadaUnoAgregaLoQueMuestra)
{
    // Only Café and Cacao match "c". Café's larger count (3 against 2) puts it first, so antes[0]
    // is the button that first showed Café.
    crear_producto("Café", 2.0, 1, 3);
    crear_producto("Cacao", 1.5, 1, 2);
    crear_producto("Té", 1.0, 1, 1);
    UsuarioWindow& w = abrir();
    escribir("search_entry", "c");
    const auto antes = botones_productos(w);
    ASSERT_EQ(antes.size(), 2u);

    auto* campo = buscar<QLineEdit>("search_entry");
    // The field is cleared first so it holds "té" and not "cté".
    campo->clear();
    escribir("search_entry", "té");
    const auto despues = botones_productos(w);
    ASSERT_EQ(despues.size(), 1u);
    // Comparing pointers proves the same widget was relabelled rather than a new one created.
    EXPECT_EQ(despues[0].boton, antes[0].boton);
    EXPECT_EQ(despues[0].boton->text(), "Té\n$1.0");
    QTest::mouseClick(despues[0].boton, Qt::LeftButton);
    ASSERT_EQ(w.order_items.size(), 1u);
    EXPECT_EQ(w.order_items[0].name, "Té");
    EXPECT_EQ(w.order_items[0].price, 1.0);
}

TEST_F(UsuarioCatalogo, BusquedaOrdenaPorVentasLuegoPorNombreYMuestraVeinte)
{
    // 22 matches: two best sellers, then 20 with equal sales in name order
    // (capitals first); the last two of those are cut.
    crear_producto("Café solo", 2.0, 1, 9);
    crear_producto("Café doble", 2.5, 2, 7);
    // This loop makes eighteen lower-case names, "café a" to "café r". With "Café Z" and "CAFÉ A"
    // that gives twenty matches at zero sales.
    for (char c = 'a'; c < 'a' + 18; ++c) crear_producto(std::string("café ") + c, 1.0, 1, 0);
    crear_producto("Café Z", 1.0, 1, 0);
    crear_producto("CAFÉ A", 1.0, 1, 0);
    // Té has the most sales but does not contain "caf", so it must not appear: sales rank only the
    // matches.
    crear_producto("Té", 1.0, 1, 50);
    UsuarioWindow& w = abrir();

    escribir("search_entry", "caf");

    // In name order "CAFÉ A" and "Café Z" come before every "café x". The grid then holds 2 + 2 +
    // 16 = 20 buttons, which drops "café q" and "café r".
    QStringList esperado{"Café solo\n$2.0", "Café doble\n$2.5", "CAFÉ A\n$1.0", "Café Z\n$1.0"};
    for (char c = 'a'; c < 'a' + 16; ++c) esperado << QString("café %1\n$1.0").arg(c);
    EXPECT_EQ(textos_productos(w), esperado);
}

// One search: the text typed and the product names expected, in grid order.
struct CasoBusqueda {
    const char* texto;
    QStringList nombres;
};

TEST_F(UsuarioCatalogo, ElTextoVaAlPatronTalCualSeEscribe)
{
    const char* productos[] = {"Cafe", "Café", "cofe", "50% cacao", "Jugo_natural", "Jugo natural", "TÉ"};
    // Sales count down from 10, so results rank in the array's order and each expected list can
    // follow it.
    long long ventas = 10;
    for (const char* p : productos) crear_producto(p, 1.0, 1, ventas--);
    UsuarioWindow& w = abrir();

    const CasoBusqueda casos[] = {
        {"  CAF  ", {"Cafe", "Café"}},  // stripped; A to Z fold
        {"c_fe", {"Cafe", "cofe"}},     // "_" is any one character
        {"0%a", {"50% cacao"}},         // "%" is any run
        {"o_n", {"Jugo_natural", "Jugo natural"}},
        {"té", {}},  // É folds only to itself
        {"TÉ", {"TÉ"}},
    };
    for (const auto& caso : casos) {
        auto* campo = buscar<QLineEdit>("search_entry");
        campo->clear();
        escribir("search_entry", caso.texto);
        QStringList nombres;
        // Only the name is kept: the text before the newline in each button's label.
        for (const QString& t : textos_productos(w)) nombres << t.section('\n', 0, 0);
        EXPECT_EQ(nombres, caso.nombres) << caso.texto;
    }
}

TEST_F(UsuarioCatalogo, TextoEnBlancoVaciaLaRejillaSinConsultar)
{
    crear_producto("Café", 2.0);
    UsuarioWindow& w = abrir();
    escribir("search_entry", "caf");
    ASSERT_EQ(botones_productos(w).size(), 1u);

    // From here on the file cannot be opened: any query would fail loudly.
    std::filesystem::remove_all(rutas.DB_DIR);
    auto* campo = buscar<QLineEdit>("search_entry");

    // Non-blank text runs a query, and the query fails with one error box. The grid keeps the one
    // button from the earlier search.
    escribir("search_entry", "e");
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
    EXPECT_EQ(botones_productos(w).size(), 1u);

    // setText puts only spaces in the field, and the Shift press sends a key event that types
    // nothing. The grid empties with no second error box, so no query ran.
    campo->setText("   ");
    QTest::keyClick(campo, Qt::Key_Shift);
    EXPECT_TRUE(botones_productos(w).empty());
    EXPECT_EQ(dialogos.cajas.size(), 1u);
}

}  // namespace
