/*
 * Exercises MapaMesas, the modal table picker, and the LienzoMesas canvas it shows on each sector
 * tab. The fixture inserts rows into mesas and builds the map with a query callback, which goes to
 * the real database unless a test passes its own. It hooks al_seleccionar and al_menu so that
 * every selection and menu request is recorded in `seleccionadas` and `menus`. Tests drive the map
 * with real mouse presses on the canvas viewport, key presses, grabbed pixels and the
 * accessibility tree. They then compare the recorded numbers, states and global points. The canvas
 * has no border, so scene coordinates equal viewport pixels, and tests click and sample at table
 * coordinates.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "soporte/accesible.h"
#include "soporte/entorno.h"
#include "ui/mesas/lienzo_mesas.h"
#include "ui/mesas/mapa_mesas.h"

namespace {

// The four sector names, which are also the tab texts and the canvases' object names. A table in
// any other sector, such as "Salón", appears on no tab.
const QString SALON = "Salón Principal";
const QString PISO = "Piso 1";
const QString EXTERIOR = "Exterior/Deck";
const QString PATIO = "Patio";

// Carries out any deleteLater still pending, so the map's widgets are really gone before the next
// test starts.
void procesar_borrados() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// One al_menu call: the global point where the menu should open, the table's number and the state
// passed with it.
struct PedidoMenu {
    QPoint global;
    QString numero, estado;
};

class MapaMesasPrueba : public BaseTemporal {
protected:
    ~MapaMesasPrueba() override
    {
        // Deleting through the QPointer does nothing if the map is already gone.
        delete mapa;
        procesar_borrados();
    }

    // Every value is bound as a parameter. estado defaults to "libre" and may be a null Valor.
    void mesa(const std::string& numero, const QString& sector, long long x, long long y, long long ancho,
              long long alto, const Valor& estado = std::string("libre"))
    {
        sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector, estado) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {numero, x, y, ancho, alto, sector.toStdString(), estado});
    }

    Resultado consultar(const std::string& q, const Parametros& p)
    {
        return ejecutar_consulta(rutas.DB_PATH, q, p, "Error: ");
    }

    // An empty Consulta means the real database. A test can pass its own lambda to make one
    // sector's query fail.
    void abrir(Consulta consulta = {})
    {
        if (!consulta) consulta = [this](const std::string& q, const Parametros& p) { return consultar(q, p); };
        mapa = new MapaMesas(entorno, nullptr, consulta);
        mapa->al_seleccionar([this](const QString& numero) { seleccionadas << numero; });
        mapa->al_menu([this](const QPoint& global, const QString& numero, const QString& estado) {
            menus.push_back({global, numero, estado});
        });
        mapa->show();
        // Waiting for exposure makes later grabs and presses act on a window that has actually
        // been drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mapa));
    }

    // Mouse events and pixel grabs go to the viewport, the widget that receives them in a
    // QGraphicsView.
    QWidget* superficie(const QString& sector) { return mapa->canvas(sector)->viewport(); }

    void pulsar(const QString& sector, Qt::MouseButton boton, QPoint p)
    {
        // The sector's tab is made current first, so the canvas being pressed is the one on view.
        mapa->findChild<QTabWidget*>("tabview")->setCurrentWidget(mapa->canvas(sector));
        QTest::mousePress(superficie(sector), boton, {}, p);
    }

    // Labels drawn on the sector's canvas, bottom to top.
    QStringList etiquetas(const QString& sector)
    {
        QStringList t;
        // AscendingOrder lists items bottom to top. With equal z-values that is the order in which
        // the items were added, so the labels come in table insertion order.
        for (QGraphicsItem* item : mapa->canvas(sector)->scene()->items(Qt::AscendingOrder))
            if (auto* texto = dynamic_cast<QGraphicsSimpleTextItem*>(item)) t << texto->text();
        return t;
    }

    QColor pixel(const QString& sector, QPoint p)
    {
        mapa->findChild<QTabWidget*>("tabview")->setCurrentWidget(mapa->canvas(sector));
        // The point is in viewport pixels, which here are also scene coordinates.
        return mapa->canvas(sector)->viewport()->grab().toImage().pixelColor(p);
    }

    // The map active, with the keyboard focus in the sector's canvas as
    // Tab from the tab bar leaves it.
    LienzoMesas* entrar_con_tab(const QString& sector)
    {
        // The window is activated and waited for, so that the focus moves below take effect and
        // hasFocus can report them.
        mapa->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mapa));
        auto* tabview = mapa->findChild<QTabWidget*>("tabview");
        tabview->setCurrentWidget(mapa->canvas(sector));
        tabview->tabBar()->setFocus();
        // Focus arrives the keyboard way: with the tab bar focused, one Tab moves focus into the
        // current canvas.
        QTest::keyClick(tabview->tabBar(), Qt::Key_Tab);
        EXPECT_TRUE(mapa->canvas(sector)->hasFocus());
        return mapa->canvas(sector);
    }

    QPointer<MapaMesas> mapa;
    // Every number passed to al_seleccionar, in order.
    QStringList seleccionadas;
    // Every al_menu call, in order.
    std::vector<PedidoMenu> menus;
};

TEST_F(MapaMesasPrueba, VentanaConLosCuatroSectores)
{
    abrir();
    EXPECT_EQ(mapa->objectName(), "mapa_mesas");
    EXPECT_EQ(mapa->windowTitle(), "Seleccionar Mesa");
    EXPECT_EQ(mapa->size(), QSize(950, 750));
    // Equal minimum and maximum sizes fix the window at 950×750.
    EXPECT_EQ(mapa->minimumSize(), mapa->maximumSize());
    EXPECT_EQ(mapa->windowModality(), Qt::ApplicationModal);
    // findChild returns the first QLabel, which must be the title.
    auto* titulo = mapa->findChild<QLabel*>();
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), "Seleccione una mesa para cargar el pedido");
    EXPECT_EQ(titulo->font().family(), "Arial");
    EXPECT_EQ(titulo->font().pointSize(), 16);
    EXPECT_TRUE(titulo->font().bold());

    auto* tabview = mapa->findChild<QTabWidget*>("tabview");
    QStringList pestanas;
    for (int i = 0; i < tabview->count(); ++i) {
        pestanas << tabview->tabText(i);
        // Each tab's page is the canvas whose object name equals the tab text.
        EXPECT_EQ(tabview->widget(i), mapa->findChild<LienzoMesas*>(tabview->tabText(i)));
    }
    EXPECT_EQ(pestanas, (QStringList{SALON, PISO, EXTERIOR, PATIO}));

    // No border: the canvas's own pixels start at its corner, and scene
    // coordinates are those pixels.
    LienzoMesas* lienzo = mapa->canvas(SALON);
    EXPECT_EQ(lienzo->viewport()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(lienzo->mapFromScene(QPointF(300, 200)), QPoint(300, 200));
    EXPECT_EQ(pixel(SALON, {0, 0}), QColor("#1e1e1e"));
    // The context menu is a single named object, reused on every opening, with tear-off disabled.
    EXPECT_EQ(mapa->mesa_menu()->objectName(), "mesa_menu");
    EXPECT_FALSE(mapa->mesa_menu()->isTearOffEnabled());
}

TEST_F(MapaMesasPrueba, CadaMesaConElColorDeSuEstadoYSuEtiqueta)
{
    mesa("5", SALON, 10, 20, 100, 60, std::string("libre"));
    mesa("Barra", SALON, 200, 20, 120, 80, std::string("ocupada"));
    mesa("MESA vip", SALON, 400, 20, 100, 60, std::string("reservada"));
    // A null estado is filled in the same yellow as "reservada", and its label is still "Mesa 9".
    mesa("9", SALON, 600, 20, 100, 60, Valor{});
    // The negative x is kept as is: at viewport pixel 10 this table's fill is already red, so the
    // scene is not shifted to bring it into view.
    mesa("Terraza", PATIO, -30, 300, 100, 60, std::string("ocupada"));
    // "Salón" is not "Salón Principal", so this row is drawn on no canvas.
    mesa("Vieja", "Salón", 10, 20, 100, 60);
    abrir();

    // Labels are "Mesa " plus the number, but a number that already begins with "MESA" is shown
    // without the prefix.
    EXPECT_EQ(etiquetas(SALON), (QStringList{"Mesa 5", "Mesa Barra", "MESA vip", "Mesa 9"}));
    EXPECT_EQ(etiquetas(PATIO), QStringList{"Mesa Terraza"});
    EXPECT_TRUE(etiquetas(PISO).isEmpty());
    EXPECT_TRUE(etiquetas(EXTERIOR).isEmpty());

    // The fill just inside each rectangle's corner, and the white outline on its edge.
    const std::pair<QPoint, QColor> rellenos[] = {
        {{14, 24}, QColor("#2ecc71")},
        {{204, 24}, QColor("#e74c3c")},
        {{404, 24}, QColor("#f1c40f")},
        {{604, 24}, QColor("#f1c40f")},
    };
    for (const auto& [p, color] : rellenos) {
        EXPECT_EQ(pixel(SALON, p), color) << p.x();
        // Four pixels up and left of each sample is the rectangle's own corner, for example
        // (10,20) for table 5. The 2-pixel white pen drawn on the edge covers that pixel.
        EXPECT_EQ(pixel(SALON, p - QPoint(4, 4)), QColor(Qt::white)) << p.x();
    }
    EXPECT_EQ(pixel(PATIO, {10, 304}), QColor("#e74c3c"));

    for (QGraphicsItem* item : mapa->canvas(SALON)->scene()->items()) {
        if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item)) {
            EXPECT_EQ(rect->pen().color(), QColor(Qt::white));
            EXPECT_EQ(rect->pen().widthF(), 2);
        } else if (auto* texto = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            EXPECT_EQ(texto->brush().color(), QColor(Qt::white));
            EXPECT_EQ(texto->font().family(), "Arial");
            EXPECT_EQ(texto->font().pointSize(), 10);
            EXPECT_TRUE(texto->font().bold());
            if (texto->text() == "Mesa Barra") {
                // Barra spans 200..320 by 20..100, so its centre is (260,60), and the label is
                // centred on it to within a pixel.
                const QPointF centro = texto->sceneBoundingRect().center();
                EXPECT_NEAR(centro.x(), 260, 1);
                EXPECT_NEAR(centro.y(), 60, 1);
            }
        }
    }
}

TEST_F(MapaMesasPrueba, ClicIzquierdoSeleccionaYClicDerechoPideElMenuConElEstadoLeido)
{
    mesa("5", SALON, 10, 20, 100, 60);
    // A narrow table whose label sticks out of its rectangle.
    mesa("Terraza larga", SALON, 300, 20, 20, 60, std::string("ocupada"));
    abrir();

    // (50,30) is inside table 5's rectangle, 10..110 by 20..80, and selects 5.
    pulsar(SALON, Qt::LeftButton, {50, 30});
    pulsar(SALON, Qt::LeftButton, {60, 50});  // on the label
    // (500,500) hits nothing, so this press adds nothing to seleccionadas.
    pulsar(SALON, Qt::LeftButton, {500, 500});
    // Terraza larga's rectangle spans only x 300..320. At x 280 the press lands on its wider
    // label, and the label still selects the table: four presses, three selections.
    pulsar(SALON, Qt::LeftButton, {280, 50});  // on the label, outside the rectangle
    EXPECT_EQ(seleccionadas, (QStringList{"5", "5", "Terraza larga"}));
    EXPECT_TRUE(menus.empty());

    // The change is made after the map was drawn. The menu requests still carry the state read at
    // drawing time, so Terraza larga stays "ocupada".
    sql("UPDATE mesas SET estado = 'libre'");
    pulsar(SALON, Qt::RightButton, {305, 70});
    pulsar(SALON, Qt::RightButton, {20, 70});
    pulsar(SALON, Qt::RightButton, {500, 500});
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].numero, "Terraza larga");
    EXPECT_EQ(menus[0].estado, "ocupada");
    // The global point is the press point on the viewport, mapped to the screen.
    EXPECT_EQ(menus[0].global, superficie(SALON)->mapToGlobal(QPoint(305, 70)));
    EXPECT_EQ(menus[1].numero, "5");
    EXPECT_EQ(menus[1].estado, "libre");
    // Right presses never select, so the count stays at three.
    EXPECT_EQ(seleccionadas.size(), 3);
}

TEST_F(MapaMesasPrueba, DondeSeSolapanLaMesaPosteriorRecibeElClic)
{
    mesa("1", PISO, 10, 10, 100, 100);
    mesa("2", PISO, 60, 60, 100, 100);
    mesa("3", PISO, 20, 20, 20, 20);  // wholly over the first
    abrir();
    pulsar(PISO, Qt::LeftButton, {80, 80});
    pulsar(PISO, Qt::LeftButton, {30, 30});
    pulsar(PISO, Qt::LeftButton, {20, 100});
    pulsar(PISO, Qt::LeftButton, {150, 150});
    // Table 2 is added after 1 and 3 after both. (80,80) lies in 1 and 2, giving 2; (30,30) lies
    // in 1 and 3, giving 3; (20,100) lies only in 1; (150,150) lies only in 2.
    EXPECT_EQ(seleccionadas, (QStringList{"2", "3", "1", "2"}));
}

TEST_F(MapaMesasPrueba, MenuSoloParaMesasOcupadas)
{
    abrir();
    QStringList hechas;
    const MapaMesas::AccionesMenu acciones{
        [&](const QString& n) { hechas << "ver " + n; },
        [&](const QString& n) { hechas << "precuenta " + n; },
        [&](const QString& n) { hechas << "finalizar " + n; },
    };
    QMenu* menu = mapa->mesa_menu();
    // For "libre", "reservada" or an empty state, the menu is neither shown nor filled.
    for (const QString estado : {"libre", "reservada", ""}) {
        mapa->abrir_menu_mesa({100, 100}, "5", estado, acciones);
        EXPECT_FALSE(menu->isVisible()) << estado.toStdString();
        EXPECT_TRUE(menu->actions().isEmpty());
    }

    // Opened twice: the second filling replaces the first.
    mapa->abrir_menu_mesa({100, 100}, "5", "ocupada", acciones);
    menu->hide();
    mapa->abrir_menu_mesa({120, 90}, "Barra", "ocupada", acciones);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList textos;
    for (QAction* a : menu->actions()) textos << (a->isSeparator() ? "---" : a->text());
    // A header with the number, a separator, then the three actions. Only the header is disabled.
    EXPECT_EQ(textos, (QStringList{"GESTIONAR MESA Barra", "---", "➕ Ver / Agregar Pedido", "🧾 Emitir Precuenta",
                                   "📄 Finalizar y Cobrar"}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(menu->actions()[i]->isEnabled());

    // Clicking index 3, the precuenta action, calls its callback with the table number and closes
    // the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[3]).center());
    EXPECT_EQ(hechas, QStringList{"precuenta Barra"});
    EXPECT_FALSE(menu->isVisible());
    // trigger() works with the menu hidden. The callbacks still get "Barra", the last table the
    // menu was filled for.
    for (int i : {2, 4}) menu->actions()[i]->trigger();
    EXPECT_EQ(hechas, (QStringList{"precuenta Barra", "ver Barra", "finalizar Barra"}));
}

TEST_F(MapaMesasPrueba, UnSectorIlegibleQuedaVacioYLosDemasSeDibujan)
{
    mesa("1", SALON, 10, 10, 100, 60);
    mesa("2", PISO, 10, 10, 100, 60);
    mesa("3", EXTERIOR, 10, 10, 100, 60);
    abrir([this](const std::string& q, const Parametros& p) {
        // Only the query whose first parameter is the Piso 1 sector fails, so the failure stays on
        // that one canvas.
        if (texto(p.at(0)) == PISO.toStdString()) return Resultado{false, {}, "database is locked"};
        return consultar(q, p);
    });
    EXPECT_EQ(etiquetas(SALON), QStringList{"Mesa 1"});
    EXPECT_TRUE(etiquetas(PISO).isEmpty());
    EXPECT_EQ(etiquetas(EXTERIOR), QStringList{"Mesa 3"});
    pulsar(PISO, Qt::LeftButton, {50, 30});
    // An empty canvas gives nothing to select.
    EXPECT_TRUE(seleccionadas.isEmpty());
}

TEST_F(MapaMesasPrueba, UnFalloDelPedidoSeMuestraSinCaerse)
{
    mesa("5", SALON, 10, 20, 100, 60);
    abrir();
    // The selection callback throws ErrorBD. The map catches it and shows one error box, with the
    // reason after "No se pudo abrir la base de datos:", so the exception never leaves the press
    // handler.
    mapa->al_seleccionar([](const QString&) { throw ErrorBD("unable to open database file", 14); });
    pulsar(SALON, Qt::LeftButton, {50, 30});
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo abrir la base de datos:\nunable to open database file");
}

TEST_F(MapaMesasPrueba, CadaMesaSeLeeComoBotonConSuEtiquetaSuEstadoYSuCaja)
{
    mesa("5", SALON, 10, 20, 100, 60, std::string("libre"));
    mesa("Barra", SALON, 200, 20, 120, 80, std::string("ocupada"));
    // MESA vip covers 250..350 by 60..120, which overlaps Barra's lower-right corner at 200..320
    // by 20..100.
    mesa("MESA vip", SALON, 250, 60, 100, 60, std::string("reservada"));  // over Barra's corner
    mesa("Terraza", PATIO, 10, 300, 100, 60, std::string("ocupada"));
    abrir();

    QAccessibleInterface* salon = interfaz(mapa->canvas(SALON));
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->text(QAccessible::Name), SALON);
    // The children are the three Salón tables only. Patio's table belongs to its own canvas.
    ASSERT_EQ(salon->childCount(), 3);
    struct Esperada {
        QString nombre, estado;
        QRect caja;
    };
    const Esperada esperadas[] = {
        {"Mesa 5", "libre", {10, 20, 100, 60}},
        {"Mesa Barra", "ocupada", {200, 20, 120, 80}},
        {"MESA vip", "reservada", {250, 60, 100, 60}},
    };
    const QPoint origen = superficie(SALON)->mapToGlobal(QPoint(0, 0));
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* m = salon->child(i);
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->role(), QAccessible::Button);
        EXPECT_EQ(m->text(QAccessible::Name), esperadas[i].nombre);
        EXPECT_EQ(m->text(QAccessible::Description), esperadas[i].estado);
        // rect() is in screen coordinates: the table's box moved by the viewport's global origin.
        EXPECT_EQ(m->rect(), esperadas[i].caja.translated(origen));
        EXPECT_EQ(m->parent(), salon);
        EXPECT_EQ(salon->indexOfChild(m), i);
        EXPECT_TRUE(m->state().focusable);
        EXPECT_FALSE(m->state().invisible);
        EXPECT_FALSE(m->state().selectable);
    }
    // Where two tables overlap the later one answers, as it does for the mouse.
    EXPECT_EQ(salon->childAt(origen.x() + 260, origen.y() + 70), salon->child(2));
    EXPECT_EQ(salon->childAt(origen.x() + 20, origen.y() + 30), salon->child(0));
    EXPECT_EQ(salon->childAt(origen.x() + 600, origen.y() + 400), nullptr);

    // The tables of a tab that is not on view are there, and invisible.
    QAccessibleInterface* patio = interfaz(mapa->canvas(PATIO));
    ASSERT_EQ(patio->childCount(), 1);
    EXPECT_EQ(patio->child(0)->text(QAccessible::Name), "Mesa Terraza");
    // Patio's tab is not current, so its table is reported invisible.
    EXPECT_TRUE(patio->child(0)->state().invisible);
    EXPECT_EQ(interfaz(mapa->canvas(PISO))->childCount(), 0);

    // Pressing is the left click, the menu action the right one at the
    // table's centre.
    QAccessibleActionInterface* barra = salon->child(1)->actionInterface();
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(barra->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    barra->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(seleccionadas, QStringList{"Barra"});
    barra->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].numero, "Barra");
    EXPECT_EQ(menus[0].estado, "ocupada");
    // showMenu uses Barra's centre: 200 + 120/2 = 260 and 20 + 80/2 = 60.
    EXPECT_EQ(menus[0].global, origen + QPoint(260, 60));
}

TEST_F(MapaMesasPrueba, TabYFlechasRecorrenLasMesasEIntroOLaTeclaDeMenuLasPulsan)
{
    mesa("1", SALON, 10, 20, 100, 60);
    mesa("2", SALON, 200, 20, 100, 60, std::string("ocupada"));
    mesa("3", SALON, 400, 20, 100, 60);
    abrir();
    LienzoMesas* lienzo = entrar_con_tab(SALON);
    QAccessibleInterface* salon = interfaz(lienzo);
    auto enfocada = [&] {
        QAccessibleInterface* hijo = salon->focusChild();
        return hijo ? hijo->text(QAccessible::Name) : QString();
    };
    // Entering the canvas with Tab focuses the first table.
    EXPECT_EQ(enfocada(), "Mesa 1");
    EXPECT_TRUE(salon->child(0)->state().focused);
    EXPECT_FALSE(salon->child(1)->state().focused);

    // Each key and the table it leaves focused; the arrows stop at the ends.
    const std::pair<Qt::Key, QString> pasos[] = {
        {Qt::Key_Tab, "Mesa 2"}, {Qt::Key_Right, "Mesa 3"}, {Qt::Key_Down, "Mesa 3"}, {Qt::Key_Left, "Mesa 2"},
        {Qt::Key_Up, "Mesa 1"},  {Qt::Key_Left, "Mesa 1"},  {Qt::Key_Down, "Mesa 2"},
    };
    // Right and Down move to the next table, Left and Up to the previous one, and neither wraps:
    // Down on table 3 and Left on table 1 stay put.
    for (const auto& [tecla, esperada] : pasos) {
        QTest::keyClick(lienzo, tecla);
        EXPECT_EQ(enfocada(), esperada) << QKeySequence(tecla).toString().toStdString();
    }
    // Moving the focus never selects.
    EXPECT_TRUE(seleccionadas.isEmpty());

    // The focus shows as a ring around the table, and only while the keys lead.
    const QColor fondo("#1e1e1e");
    // Table 2's left edge is at x 200, and the ring reaches 4 pixels outside it at 196. The same
    // spot beside unfocused table 1, x 6, stays background.
    EXPECT_NE(pixel(SALON, {196, 50}), fondo);
    EXPECT_EQ(pixel(SALON, {6, 50}), fondo);

    for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(lienzo, tecla);
    // Return, Enter and Space each select the focused table once.
    EXPECT_EQ(seleccionadas, (QStringList{"2", "2", "2"}));
    QTest::keyClick(lienzo, Qt::Key_Menu);
    QTest::keyClick(lienzo, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(lienzo, Qt::Key_F10);
    // The Menu key and Shift+F10 each request the menu, and plain F10 does not, which gives two
    // entries.
    ASSERT_EQ(menus.size(), 2u);
    for (const PedidoMenu& m : menus) {
        EXPECT_EQ(m.numero, "2");
        EXPECT_EQ(m.estado, "ocupada");
        // The point is table 2's centre: 200 + 50 = 250 and 20 + 30 = 50.
        EXPECT_EQ(m.global, superficie(SALON)->mapToGlobal(QPoint(250, 50)));
    }

    pulsar(SALON, Qt::LeftButton, {600, 400});
    EXPECT_EQ(pixel(SALON, {196, 50}), fondo) << "a mouse press hides the ring";

    // Shift+Tab on the first table and Tab on the last one leave the canvas.
    QTest::keyClick(lienzo, Qt::Key_Up);
    QTest::keyClick(lienzo, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(lienzo->hasFocus());
    entrar_con_tab(SALON);
    // Re-entering focuses table 1. Two Tabs reach table 3, and the third Tab leaves the canvas.
    for (int i = 0; i < 3; ++i) QTest::keyClick(lienzo, Qt::Key_Tab);
    EXPECT_FALSE(lienzo->hasFocus());
    // Once the canvas loses focus, no table reports focus.
    EXPECT_EQ(salon->focusChild(), nullptr);
}

}  // namespace
