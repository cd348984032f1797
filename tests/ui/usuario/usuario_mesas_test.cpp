/*
 * Drives the sales window's table map through the real widgets, on every database engine, and
 * checks what the screen, the dialogs and the tables end up holding. The MesasEnPantalla fixture
 * inserts tables into one sector in a row. It also records where each table's center is, so a
 * click or press lands on that table's drawing. It opens the map by its button or by the keyboard,
 * picks a table or a menu entry, and reads back the order rows, client field and total. Each map
 * closes on a choice, so pending deletes are flushed before the next map is looked up.
 */
#include <filesystem>
#include <functional>
#include <map>

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "soporte/venta.h"
#include "ui/mesas/lienzo_mesas.h"
#include "ui/mesas/mapa_mesas.h"

namespace {

// Every table from mesa() goes into this sector, and the map's canvas for it is looked up by this
// exact name.
const QString SALON = "Salón Principal";

// The menu entries are matched by their full text, including the leading symbol, in del_menu.
const QString PRECUENTA = "🧾 Emitir Precuenta";
const QString FINALIZAR = "📄 Finalizar y Cobrar";

// Frees the objects queued with deleteLater, such as a closed map, so later lookups and checks do
// not meet them.
void borrar_pendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Fixture over VentanaVenta with SQLite as the default engine; the centers map is the only state
// it adds, and it is filled by mesa() and read by pulsar().
class MesasEnPantalla : public VentanaVenta {
protected:
    explicit MesasEnPantalla(Motor motor = Motor::Sqlite) : VentanaVenta(motor) {}

    void TearDown() override
    {
        // The window goes first, so whatever its destruction queues for deferred deletion is
        // flushed before the test ends.
        ventana.reset();
        borrar_pendientes();
    }

    // A table in the first sector, beside the ones made before it.
    void mesa(const std::string& numero, const std::string& estado = "libre", long long descuento = 0,
              const Valor& observacion = std::string())
    {
        // Tables sit in a row 120 apart, counted by the tables made so far: the first at x 10, the
        // second at 130, the third at 250.
        const int x = 10 + 120 * static_cast<int>(centros_.size());
        sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector, estado, descuento, observacion)"
            " VALUES (?, ?, 20, 100, 60, ?, ?, ?, ?)",
            {numero, static_cast<long long>(x), SALON.toStdString(), estado, descuento, observacion});
        // The center is half the 100 by 60 size from the corner at y 20. For example, the second
        // table gets the center (180, 50). A repeated number overwrites its center without adding
        // to the count.
        centros_[numero] = QPoint(x + 50, 50);
    }

    // Ordered by id, so lines come back in the order they were stored.
    Filas lineas_guardadas() { return sql("SELECT mesa, producto, precio FROM pedidos_mesa ORDER BY id"); }

    // A parked line's table as it comes back: SQLite's INTEGER column keeps
    // a name of digits as a number, the server's column is text.
    Valor mesa_guardada(const std::string& numero) const
    {
        // Only a name made wholly of digits changes: "12" comes back as 12 on SQLite, while
        // "Barra" and "5A" stay text. On the server every name stays text.
        if (motor == Motor::Sqlite && numero.find_first_not_of("0123456789") == std::string::npos)
            return std::stoll(numero);
        return numero;
    }

    // Each engine's own words for the parked lines' missing table.
    QString sin_tabla_pedidos() const
    {
        // The error texts compared against the dialog after the parked lines' table is renamed
        // away.
        return motor == Motor::Sqlite ? "no such table: pedidos_mesa" : "relation \"pedidos_mesa\" does not exist";
    }

    // The open map, or null.
    MapaMesas* mapa_visible()
    {
        // Older maps may still exist hidden until their deferred delete runs, so only the visible
        // one counts.
        for (auto* mapa : ventana->findChildren<MapaMesas*>("mapa_mesas"))
            if (mapa->isVisible()) return mapa;
        return nullptr;
    }

    MapaMesas* ver_mapa()
    {
        // Clicks the map button and expects a map window, waiting until it is exposed so presses
        // reach it.
        QTest::mouseClick(buscar<QPushButton>("map_button"), Qt::LeftButton);
        MapaMesas* mapa = mapa_visible();
        EXPECT_NE(mapa, nullptr);
        if (mapa) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(mapa));
        }
        return mapa;
    }

    void pulsar(MapaMesas* mapa, const std::string& numero, Qt::MouseButton boton)
    {
        // The stored center is used as a viewport position, so a test can only press tables made
        // with mesa().
        QTest::mousePress(mapa->canvas(SALON)->viewport(), boton, {}, centros_.at(numero));
    }

    void seleccionar(const std::string& numero)
    {
        // A left press picks the table; the map must close afterward, and its remains are flushed.
        if (MapaMesas* mapa = ver_mapa()) pulsar(mapa, numero, Qt::LeftButton);
        EXPECT_EQ(mapa_visible(), nullptr) << "the map closes";
        borrar_pendientes();
    }

    // Opens the map and picks the entry of the table's menu.
    void del_menu(const std::string& numero, const QString& entrada)
    {
        MapaMesas* mapa = ver_mapa();
        ASSERT_NE(mapa, nullptr);
        pulsar(mapa, numero, Qt::RightButton);
        // Triggers the first action whose text matches exactly; if none does, the test records a
        // failure instead.
        for (QAction* accion : mapa->mesa_menu()->actions())
            if (accion->text() == entrada) return accion->trigger();
        ADD_FAILURE() << "no entry " << entrada.toStdString();
    }

    void ocupar() { QTest::mouseClick(buscar<QPushButton>("btn_ocupar_mesa"), Qt::LeftButton); }

    // Each row as shown, with a padlock when it is locked.
    QStringList pedido_en_pantalla()
    {
        QStringList filas;
        for (QWidget* fila : filas_pedido(*ventana)) {
            // A locked row is told apart only by having a child label named "candado".
            const bool bloqueada = fila->findChild<QLabel*>("candado") != nullptr;
            // A locked row's text gets " 🔒" appended, which is how the expected lists below mark
            // stored lines.
            filas << fila->findChild<QLabel*>("texto_linea")->text() + (bloqueada ? " 🔒" : "");
        }
        return filas;
    }

    // The client field's text as typed or as filled in by choosing a table.
    QString cliente() { return buscar<QLineEdit>("entry_cliente")->text(); }
    QString total_mostrado() { return buscar<QLabel>("total_label")->text(); }

    // Shared body of the tests whose table read fails, defined after the tests it serves.
    void seleccion_fallida(const std::function<void()>& romper, const QString& error);

    // Opens the map with the keyboard and tabs from its tab bar into the
    // first sector's canvas.
    LienzoMesas* mapa_con_teclado()
    {
        // Space on the focused button opens the map, the same as a click, so no mouse is involved.
        QTest::keyClick(buscar<QPushButton>("map_button"), Qt::Key_Space);
        MapaMesas* mapa = mapa_visible();
        if (!mapa) {
            ADD_FAILURE() << "the map did not open";
            return nullptr;
        }
        // The map has to be the active window before key clicks reach its widgets.
        mapa->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mapa));
        QTabBar* pestanas = mapa->findChild<QTabWidget*>("tabview")->tabBar();
        pestanas->setFocus();
        // Tab from the tab bar must land on the first sector's canvas, which is then returned for
        // arrow and menu keys.
        QTest::keyClick(pestanas, Qt::Key_Tab);
        EXPECT_TRUE(mapa->canvas(SALON)->hasFocus());
        return mapa->canvas(SALON);
    }

private:
    // The table number maps to its center in the canvas, and its size decides where the next table
    // is placed.
    std::map<std::string, QPoint> centros_;
};

// Each test below runs once for every engine in MOTORES, with the engine name in the test's name.
class UsuarioMesas : public EnCadaMotor<MesasEnPantalla> {};

// nombre_motor turns each engine value into the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Motores, UsuarioMesas, ::testing::ValuesIn(MOTORES), nombre_motor);

// What only a SQLite file has: a file to lose.
class MesasEnArchivo : public MesasEnPantalla {};

// Each table's label on the map and in the client field differ by rule, as the three cases show. A
// number gets "Mesa " in both places. A word gets it only on the map. A name that already starts
// with "MESA" is shown as written on the map and recapitalised in the client field.
TEST_P(UsuarioMesas, EtiquetaEnElMapaYEnElCampoCliente)
{
    struct Caso {
        std::string numero;
        QString en_mapa, en_cliente;
    };
    const Caso casos[] = {
        {"5", "Mesa 5", "Mesa 5"},
        {"Barra", "Mesa Barra", "Barra"},
        {"MESA vip", "MESA vip", "Mesa Vip"},
    };
    // All three tables exist before any map opens, so each pass sees all three labels in insertion
    // order.
    for (const Caso& c : casos) mesa(c.numero);

    for (const Caso& c : casos) {
        MapaMesas* mapa = ver_mapa();
        ASSERT_NE(mapa, nullptr);
        QStringList etiquetas;
        // Only text items are collected, in ascending stacking order, which matches the order the
        // tables were made.
        for (QGraphicsItem* item : mapa->canvas(SALON)->scene()->items(Qt::AscendingOrder))
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) etiquetas << t->text();
        EXPECT_EQ(etiquetas, (QStringList{"Mesa 5", "Mesa Barra", "MESA vip"}));

        pulsar(mapa, c.numero, Qt::LeftButton);
        EXPECT_EQ(mapa_visible(), nullptr);
        EXPECT_EQ(cliente(), c.en_cliente);
        EXPECT_EQ(ventana->mesa_actual, c.numero);
        borrar_pendientes();
    }
    // Picking tables raises no dialog.
    EXPECT_TRUE(dialogos.cajas.empty());
}

// A free table opens no menu at all. An occupied one opens a menu whose first action is its title,
// and the entry at index 2 loads that table and closes the map.
TEST_P(UsuarioMesas, SoloLaMesaOcupadaTieneMenuYVerAgregarLaSelecciona)
{
    mesa("1", "libre");
    mesa("2", "ocupada");
    guardar_linea("2", "Café", 2.0);
    MapaMesas* mapa = ver_mapa();
    ASSERT_NE(mapa, nullptr);
    QMenu* menu = mapa->mesa_menu();

    pulsar(mapa, "1", Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(menu->actions().isEmpty());

    pulsar(mapa, "2", Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->actions().at(0)->text(), "GESTIONAR MESA 2");
    EXPECT_FALSE(ventana->mesa_actual.has_value()) << "opening the menu selects nothing";
    // Index 2 is the entry that selects the table, as the expected table and locked Café row show.
    menu->actions().at(2)->trigger();

    EXPECT_EQ(mapa_visible(), nullptr);
    EXPECT_EQ(ventana->mesa_actual, "2");
    EXPECT_EQ(pedido_en_pantalla(), QStringList{"Café  -  $2.00 🔒"});
}

// Stored lines come first and locked, then the unsaved line. The total is (2 + 3 + 5) × 0.90 =
// 9.00, with the table's 10% discount.
TEST_P(UsuarioMesas, LineasGuardadasBloqueadasYDespuesLasNoGuardadasConElDescuentoDeLaMesa)
{
    mesa("5", "ocupada", 10, std::string("sin hielo"));
    guardar_linea("5", "Café", 2.0);
    guardar_linea("5", "Té", 3.0);
    // Added before any table is chosen, so it is the unsaved part that must survive selection.
    ventana->add_to_order("Agua", 5.0);

    seleccionar("5");

    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Café  -  $2.00 🔒", "Té  -  $3.00 🔒", "Agua  -  $5.00"}));
    EXPECT_EQ(nombres_en_lista(*ventana), (QStringList{"Café", "Té", "Agua"}));
    EXPECT_EQ(total_mostrado(), "Total: $9.00");
    EXPECT_EQ(buscar<QLabel>("discount_label")->text(), "Descuento: 10%");
    EXPECT_EQ(ventana->observation, "sin hielo");

    // Again: the stored lines once, the unsaved line still last.
    seleccionar("5");
    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Café  -  $2.00 🔒", "Té  -  $3.00 🔒", "Agua  -  $5.00"}));
    EXPECT_EQ(total_mostrado(), "Total: $9.00");
}

// A NULL discount and an empty observation in the row reset the window's earlier values to 0 and
// "", and the discount label goes blank.
TEST_P(UsuarioMesas, SinDescuentoNiObservacionGuardadosQuedanEnCeroYVacia)
{
    mesa("5", "ocupada", 0, Valor{});
    sql("UPDATE mesas SET descuento = NULL");
    ventana->descuento = 30;
    ventana->observation = "de antes";

    seleccionar("5");
    EXPECT_EQ(ventana->descuento, 0);
    EXPECT_EQ(ventana->observation, "");
    EXPECT_EQ(buscar<QLabel>("discount_label")->text(), "");
}

// Switching tables drops A's stored lines from the screen but carries the unsaved Agua to B. The
// stored rows of both tables stay as they were.
TEST_P(UsuarioMesas, PasarDeLaMesaAALaBLlevaLoNoGuardadoYDejaLoDeAEnA)
{
    mesa("A", "ocupada");
    mesa("B", "ocupada");
    guardar_linea("A", "Café", 2.0);
    guardar_linea("B", "Té", 3.0);
    seleccionar("A");
    ventana->add_to_order("Agua", 1.0);

    seleccionar("B");

    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Té  -  $3.00 🔒", "Agua  -  $1.00"}));
    EXPECT_EQ(ventana->mesa_actual, "B");
    EXPECT_EQ(cliente(), "B");
    EXPECT_EQ(lineas_guardadas(),
              (Filas{{std::string("A"), std::string("Café"), 2.0}, {std::string("B"), std::string("Té"), 3.0}}));
}

// Occupying an already occupied table appends only the two unsaved lines after the three stored
// ones. It writes the window's discount and note to the table and then clears the screen.
TEST_P(UsuarioMesas, OcuparUnaMesaOcupadaGuardaSoloLasLineasNuevas)
{
    mesa("5", "ocupada");
    for (const char* producto : {"Café", "Té", "Jugo"}) guardar_linea("5", producto, 2.0);
    seleccionar("5");
    ventana->add_to_order("Agua", 1.0);
    ventana->add_to_order("Tostada", 3.5);
    ventana->descuento = 15;
    ventana->observation = "mesa del fondo";

    ocupar();

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().titulo, "Mesa Ocupada");
    EXPECT_EQ(dialogos.ultima().texto, "La Mesa 5 ahora está activa.\nEl pedido ha sido registrado.");
    const Filas lineas = lineas_guardadas();
    ASSERT_EQ(lineas.size(), 5u);
    // Rows 3 and 4 are the new lines, after the three guardar_linea rows.
    EXPECT_EQ(lineas[3], (Fila{mesa_guardada("5"), std::string("Agua"), 1.0}));
    EXPECT_EQ(lineas[4], (Fila{mesa_guardada("5"), std::string("Tostada"), 3.5}));
    EXPECT_EQ(sql("SELECT estado, descuento, observacion FROM mesas"),
              (Filas{{std::string("ocupada"), 15LL, std::string("mesa del fondo")}}));

    EXPECT_TRUE(pedido_en_pantalla().isEmpty());
    EXPECT_EQ(total_mostrado(), "Total: $0.00");
    EXPECT_EQ(ventana->descuento, 0);
    EXPECT_EQ(cliente(), "");
    EXPECT_FALSE(ventana->mesa_actual.has_value());
}

// A free table becomes occupied, and its stored line comes back locked on the next selection.
TEST_P(UsuarioMesas, OcuparLibreLaMarcaOcupadaYAlVolverMuestraSusLineas)
{
    mesa("5");
    seleccionar("5");
    ventana->add_to_order("Café", 2.0);
    ocupar();
    EXPECT_EQ(sql("SELECT estado FROM mesas"), (Filas{{std::string("ocupada")}}));

    seleccionar("5");
    EXPECT_EQ(pedido_en_pantalla(), QStringList{"Café  -  $2.00 🔒"});
}

// Numeric and text table names keep separate lines. On SQLite, 12 is stored as an integer, and the
// lookup still finds it.
TEST_P(UsuarioMesas, BarraYDoceGuardanSusLineasPorSeparado)
{
    mesa("Barra");
    mesa("12");
    seleccionar("12");
    ventana->add_to_order("Café", 2.0);
    ocupar();
    seleccionar("Barra");
    ventana->add_to_order("Té", 3.0);
    ocupar();

    // SQLite's INTEGER column keeps 12 as a number and Barra as text; the
    // server's column holds both as text.
    if (motor == Motor::Sqlite) {
        EXPECT_EQ(sql("SELECT typeof(mesa), mesa, producto FROM pedidos_mesa ORDER BY id"),
                  (Filas{{std::string("integer"), 12LL, std::string("Café")},
                         {std::string("text"), std::string("Barra"), std::string("Té")}}));
    } else {
        EXPECT_EQ(sql("SELECT pg_typeof(mesa)::text, mesa, producto FROM pedidos_mesa ORDER BY id"),
                  (Filas{{std::string("text"), std::string("12"), std::string("Café")},
                         {std::string("text"), std::string("Barra"), std::string("Té")}}));
    }
    seleccionar("12");
    EXPECT_EQ(pedido_en_pantalla(), QStringList{"Café  -  $2.00 🔒"});
    seleccionar("Barra");
    EXPECT_EQ(pedido_en_pantalla(), QStringList{"Té  -  $3.00 🔒"});
}

// A blank client with no table chosen warns and opens the map, keeping the unsaved line.
TEST_P(UsuarioMesas, OcuparSinClienteAvisaYAbreElMapa)
{
    mesa("5");
    ventana->add_to_order("Café", 2.0);
    buscar<QLineEdit>("entry_cliente")->setText("   ");
    ocupar();

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
    EXPECT_EQ(dialogos.ultima().titulo, "Atención");
    EXPECT_EQ(dialogos.ultima().texto, "Por favor, selecciona una mesa del mapa o ingresa un nombre.");
    EXPECT_NE(mapa_visible(), nullptr);
    EXPECT_EQ(nombres_en_lista(*ventana), QStringList{"Café"});
}

// A typed name, trimmed of spaces, starts a local stay. It clears the order, discount and note
// without storing lines or touching any table.
TEST_P(UsuarioMesas, OcuparConUnNombreEscritoVaciaTodoSinGuardar)
{
    mesa("5");
    ventana->add_to_order("Café", 2.0);
    ventana->descuento = 10;
    ventana->observation = "para llevar";
    buscar<QLineEdit>("entry_cliente")->setText("  Ana  ");
    ocupar();

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Pedido Local");
    EXPECT_EQ(dialogos.ultima().texto, "Iniciando estancia para: Ana");
    EXPECT_TRUE(ventana->order_items.empty());
    EXPECT_EQ(ventana->descuento, 0);
    EXPECT_EQ(ventana->observation, "");
    EXPECT_EQ(cliente(), "");
    EXPECT_TRUE(lineas_guardadas().empty());
    EXPECT_EQ(sql("SELECT estado, descuento, observacion FROM mesas"),
              (Filas{{std::string("libre"), 0LL, std::string("")}}));
}

// With table A's order on screen, the reads of table B fail once the map
// is open: the error names B and the screen keeps A's order untouched.
void MesasEnPantalla::seleccion_fallida(const std::function<void()>& romper, const QString& error)
{
    // Table A has a 5% discount and a note, so a failed switch can be seen to keep them: (2 + 1) ×
    // 0.95 = 2.85.
    mesa("A", "ocupada", 5, std::string("nota"));
    mesa("B", "ocupada");
    guardar_linea("A", "Café", 2.0);
    seleccionar("A");
    ventana->add_to_order("Agua", 1.0);
    buscar<QLineEdit>("entry_cliente")->setText("A para Ana");

    MapaMesas* mapa = ver_mapa();
    ASSERT_NE(mapa, nullptr);
    // The fault is caused after the map is open, so the map itself still opens and only the read
    // of B fails.
    romper();
    // salida_de wraps the press; its result is not checked here.
    salida_de([&] { pulsar(mapa, "B", Qt::LeftButton); });

    EXPECT_EQ(mapa_visible(), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo cargar la mesa B:\n" + error);
    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Café  -  $2.00 🔒", "Agua  -  $1.00"}));
    EXPECT_EQ(nombres_en_lista(*ventana), (QStringList{"Café", "Agua"}));
    EXPECT_EQ(total_mostrado(), "Total: $2.85");
    EXPECT_EQ(ventana->observation, "nota");
    EXPECT_EQ(cliente(), "A para Ana");
    EXPECT_EQ(ventana->mesa_actual, "A");
}

TEST_P(UsuarioMesas, UnaLecturaFallidaDejaLaPantallaComoEstaba)
{
    // Renaming the parked lines' table makes B's read fail with the engine's own message.
    seleccion_fallida([this] { sql("ALTER TABLE pedidos_mesa RENAME TO pedidos_aparte"); }, sin_tabla_pedidos());
}

// Removing the database directory while the map is open makes B's read fail on the SQLite file.
TEST_F(MesasEnArchivo, SinArchivoLaSeleccionTambienDejaLaPantallaComoEstaba)
{
    seleccion_fallida([this] { std::filesystem::remove_all(rutas.DB_DIR); }, "unable to open database file");
}

// A trigger makes every insert of lines fail. Nothing is stored, the table stays free, and the
// window keeps its lines, discount and selection. After the trigger is dropped, one press stores
// each line once.
TEST_P(UsuarioMesas, UnaOcupacionFallidaNoGuardaNadaYDejaElPedido)
{
    mesa("5");
    seleccionar("5");
    ventana->add_to_order("Café", 2.0);
    ventana->add_to_order("Té", 3.0);
    ventana->descuento = 10;
    hacer_fallar("sin_lineas", "BEFORE INSERT ON pedidos_mesa", "disco lleno");

    // The error text is also written to standard output, which salida_de captures.
    const std::string salida = salida_de([&] { ocupar(); });

    EXPECT_EQ(salida, "Error: disco lleno\n");
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo ocupar la mesa 5:\ndisco lleno");
    EXPECT_EQ(sql("SELECT estado, descuento FROM mesas"), (Filas{{std::string("libre"), 0LL}}));
    EXPECT_TRUE(lineas_guardadas().empty());
    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Café  -  $2.00", "Té  -  $3.00"}));
    EXPECT_EQ(ventana->descuento, 10);
    EXPECT_EQ(cliente(), "Mesa 5");
    EXPECT_EQ(ventana->mesa_actual, "5");

    // Once the fault is gone, a second press stores the order exactly once.
    sql(motor == Motor::Sqlite ? "DROP TRIGGER sin_lineas" : "DROP TRIGGER sin_lineas ON pedidos_mesa");
    ocupar();
    EXPECT_EQ(dialogos.ultima().titulo, "Mesa Ocupada");
    EXPECT_EQ(lineas_guardadas(),
              (Filas{{mesa_guardada("5"), std::string("Café"), 2.0}, {mesa_guardada("5"), std::string("Té"), 3.0}}));
    EXPECT_EQ(sql("SELECT estado, descuento FROM mesas"), (Filas{{std::string("ocupada"), 10LL}}));
}

// The administrator deleted the table after the waiter chose it: the lines
// are not parked under a name that no table has.
TEST_P(UsuarioMesas, OcuparUnaMesaQueYaNoEstaEnElPlanoNoGuardaNada)
{
    mesa("5");
    seleccionar("5");
    ventana->add_to_order("Café", 2.0);
    sql("DELETE FROM mesas WHERE numero = '5'");

    ocupar();

    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto,
              "No se pudo ocupar la mesa 5:\nLa mesa 5 ya no está en el plano. Elija otra mesa en el mapa.");
    EXPECT_TRUE(lineas_guardadas().empty());
    EXPECT_EQ(pedido_en_pantalla(), (QStringList{"Café  -  $2.00"}));
}

// With the database directory gone, the map does not open and the open error is shown.
TEST_F(MesasEnArchivo, ElMapaNoAbreSinArchivoYLoDice)
{
    std::filesystem::remove_all(rutas.DB_DIR);
    QTest::mouseClick(buscar<QPushButton>("map_button"), Qt::LeftButton);
    EXPECT_EQ(mapa_visible(), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo abrir la base de datos:\nunable to open database file");
}

// Finishing an occupied table with no lines only warns. No payment dialog appears, and the table
// stays occupied and selected.
TEST_P(UsuarioMesas, FinalizarDesdeElMapaSinLineasAvisaYLaMesaQuedaOcupadaYCargada)
{
    mesa("5");
    seleccionar("5");
    ocupar();
    EXPECT_EQ(sql("SELECT estado FROM mesas"), (Filas{{std::string("ocupada")}}));
    EXPECT_TRUE(lineas_guardadas().empty());
    // Cleared so the single expected box is the warning from finishing.
    dialogos.cajas.clear();
    cerrar_pago();  // only runs if a dialog shows up by mistake

    del_menu("5", FINALIZAR);

    EXPECT_EQ(mapa_visible(), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Atención");
    EXPECT_EQ(dialogos.ultima().texto, "No hay productos en el pedido.");
    EXPECT_EQ(pagos_vistos, 0);
    EXPECT_EQ(sql("SELECT estado FROM mesas"), (Filas{{std::string("ocupada")}}));
    EXPECT_EQ(ventana->mesa_actual, "5");
    EXPECT_EQ(cliente(), "Mesa 5");
}

// The pre-bill is confirmed once with no and once with yes. A file is written only on yes, and
// either way the order stays loaded with (2 + 3) × 0.90 = 4.50.
TEST_P(UsuarioMesas, PrecuentaDesdeElMapaDejaElPedidoCargadoSeaCualSeaLaRespuesta)
{
    mesa("5", "ocupada", 10);
    guardar_linea("5", "Café", 2.0);
    ventana->add_to_order("Flan", 3.0);
    const QStringList cargado{"Café  -  $2.00 🔒", "Flan  -  $3.00"};

    for (const bool respuesta : {false, true}) {
        SCOPED_TRACE(respuesta);
        dialogos.cajas.clear();
        // The single queued answer is what the confirmation box receives.
        dialogos.respuestas = {respuesta};

        del_menu("5", PRECUENTA);

        EXPECT_EQ(mapa_visible(), nullptr);
        ASSERT_FALSE(dialogos.cajas.empty());
        EXPECT_EQ(dialogos.cajas[0].titulo, "Confirmar Precuenta");
        EXPECT_EQ(dialogos.cajas[0].texto, "¿Desea emitir la precuenta de Mesa 5?");
        EXPECT_EQ(archivos_en(rutas.PRECUENTAS_DIR).size(), respuesta ? 1 : 0);
        EXPECT_EQ(pedido_en_pantalla(), cargado);
        EXPECT_EQ(ventana->mesa_actual, "5");
        EXPECT_EQ(total_mostrado(), "Total: $4.50");
        EXPECT_EQ(sql("SELECT estado FROM mesas"), (Filas{{std::string("ocupada")}}));
        borrar_pendientes();
    }
}

// Paying cash for (2 + 3) × 0.90 = 4.5 records the payment and deletes the table's lines. It frees
// the table with its discount and note reset, and clears the selection.
TEST_P(UsuarioMesas, FinalizarDesdeElMapaLiberaLaMesa)
{
    mesa("5", "ocupada", 10, std::string("sin sal"));
    guardar_linea("5", "Café", 2.0);
    guardar_linea("5", "Té", 3.0);
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};

    del_menu("5", FINALIZAR);

    EXPECT_EQ(pagos_vistos, 1);
    EXPECT_EQ(dialogos.ultima().texto, "Venta registrada como Efectivo.");
    EXPECT_EQ(sql("SELECT tipo, monto FROM pagos"), (Filas{{std::string("Efectivo"), 4.5}}));
    EXPECT_TRUE(lineas_guardadas().empty());
    EXPECT_EQ(sql("SELECT estado, descuento, observacion FROM mesas"),
              (Filas{{std::string("libre"), 0LL, std::string("")}}));
    EXPECT_FALSE(ventana->mesa_actual.has_value());
    borrar_pendientes();

    // The next map shows it free, and it loads no lines.
    MapaMesas* mapa = ver_mapa();
    ASSERT_NE(mapa, nullptr);
    for (QGraphicsItem* item : mapa->canvas(SALON)->scene()->items())
        if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item)) {
            // Every table rectangle must carry this color, the one the map gives a free table
            // here.
            EXPECT_EQ(rect->brush().color(), QColor("#2ecc71"));
        }
    pulsar(mapa, "5", Qt::LeftButton);
    EXPECT_TRUE(ventana->order_items.empty());
    EXPECT_EQ(ventana->mesa_actual, "5");
}

// Every step is by keyboard: choosing the second table, adding a product, occupying, then
// finishing through the menu key and a cash payment of 2.0.
TEST_P(UsuarioMesas, UnPedidoDeMesaTomadoYCobradoSoloConElTeclado)
{
    mesa("4");
    mesa("5");
    crear_producto("Café", 2.0);

    LienzoMesas* lienzo = mapa_con_teclado();
    ASSERT_NE(lienzo, nullptr);
    // Right moves from the first table to the second, which Return picks, as the client "Mesa 5"
    // confirms.
    QTest::keyClick(lienzo, Qt::Key_Right);
    QTest::keyClick(lienzo, Qt::Key_Return);
    EXPECT_EQ(mapa_visible(), nullptr);
    borrar_pendientes();
    EXPECT_EQ(cliente(), "Mesa 5");

    escribir("search_entry", "Caf");
    ASSERT_EQ(textos_productos(*ventana).size(), 1);
    QTest::keyClick(botones_productos(*ventana).at(0).boton, Qt::Key_Space);
    QTest::keyClick(buscar<QPushButton>("btn_ocupar_mesa"), Qt::Key_Space);
    EXPECT_EQ(lineas_guardadas(), (Filas{{mesa_guardada("5"), std::string("Café"), 2.0}}));

    // The menu key on the occupied table, and its last entry chosen with
    // the arrows.
    lienzo = mapa_con_teclado();
    ASSERT_NE(lienzo, nullptr);
    // After Tab, the focused table must be the occupied one, so the menu key opens its menu.
    QTest::keyClick(lienzo, Qt::Key_Tab);
    QTest::keyClick(lienzo, Qt::Key_Menu);
    QMenu* menu = mapa_visible()->mesa_menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Three Down presses must land on the finish entry, checked before Return.
    for (int i = 0; i < 3; ++i) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_NE(menu->activeAction(), nullptr);
    ASSERT_EQ(menu->activeAction()->text(), FINALIZAR);
    // The payment dialog's cash button is pressed by key as soon as the dialog opens.
    al_abrirse_pago([](QDialog* d) { QTest::keyClick(d->findChild<QPushButton*>("btn_efectivo"), Qt::Key_Space); });
    dialogos.respuestas = {true};
    QTest::keyClick(menu, Qt::Key_Return);

    EXPECT_EQ(pagos_vistos, 1);
    EXPECT_EQ(dialogos.ultima().texto, "Venta registrada como Efectivo.");
    EXPECT_EQ(sql("SELECT tipo, monto FROM pagos"), (Filas{{std::string("Efectivo"), 2.0}}));
    EXPECT_TRUE(lineas_guardadas().empty());
    EXPECT_EQ(sql("SELECT estado FROM mesas WHERE numero = '5'"), (Filas{{std::string("libre")}}));
}

// When loading the table fails, neither the pre-bill nor finishing goes on. No payment and no file
// result, and the unsaved order and typed client stay with nothing selected.
TEST_P(UsuarioMesas, SiLaMesaNoSeCargaNiPrecuentaNiFinalizacionSiguen)
{
    mesa("5", "ocupada");
    ventana->add_to_order("Flan", 3.0);
    ventana->entry_cliente->setText("Ana");
    cerrar_pago();  // only runs if a dialog shows up by mistake
    // The rename makes loading table 5's lines fail for both menu entries.
    sql("ALTER TABLE pedidos_mesa RENAME TO pedidos_aparte");

    for (const QString& entrada : {PRECUENTA, FINALIZAR}) {
        dialogos.cajas.clear();
        salida_de([&] { del_menu("5", entrada); });
        ASSERT_EQ(dialogos.cajas.size(), 1u) << entrada.toStdString();
        EXPECT_EQ(dialogos.ultima().texto, "No se pudo cargar la mesa 5:\n" + sin_tabla_pedidos());
        borrar_pendientes();
    }
    EXPECT_EQ(pagos_vistos, 0);
    EXPECT_TRUE(sql("SELECT id FROM pagos").empty());
    EXPECT_TRUE(archivos_en(rutas.PRECUENTAS_DIR).isEmpty());
    EXPECT_EQ(nombres_en_lista(*ventana), QStringList{"Flan"});
    EXPECT_EQ(cliente(), "Ana");
    EXPECT_FALSE(ventana->mesa_actual.has_value());
}

}  // namespace
