/*
 * Drives the table-plan editor with real mouse, keyboard and accessibility events against a
 * temporary database, then checks the stored rows and the drawn scene. Tables are inserted with
 * SQL before abrir() builds and shows the editor, and each test then presses, drags, types into
 * the new-table dialog or clicks the per-table menu. Message boxes are recorded in dialogos and
 * answered from its queued responses and texts. After a dialog or menu action, procesar_borrados
 * flushes deferred deletions so that findChild returns null once a window has closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "soporte/accesible.h"
#include "soporte/entorno.h"
#include "ui/mesas/editor_mesas.h"

namespace {

// Sector names as stored in mesas.sector and shown as tab titles; the editor also has an
// "Exterior/Deck" tab that no test fills.
const QString SALON = "Salón Principal";
const QString PISO = "Piso 1";
const QString PATIO = "Patio";

// One table's stored position and size, compared as a whole so that a failing EXPECT_EQ prints all
// four values through the operator<< below.
struct Geometria {
    long long x, y, ancho, alto;
    bool operator==(const Geometria&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Geometria& g)
{
    return os << "(" << g.x << ", " << g.y << ", " << g.ancho << " x " << g.alto << ")";
}

// Runs pending deleteLater deletions now, so a dialog or menu that closed this way is really gone
// before the next findChild.
void procesar_borrados() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class EditorMesasPrueba : public BaseTemporal {
protected:
    // Deleting a null QPointer does nothing, which covers tests that never call abrir() and an
    // editor that is already destroyed; the flush then removes windows it left for deferred
    // deletion.
    ~EditorMesasPrueba() override
    {
        delete editor;
        procesar_borrados();
    }

    // Inserts a table straight into the database and returns the id from RETURNING; the size
    // defaults to 100 x 60. Rows added after abrir() are drawn only once cargar_mesas_sector
    // reloads that sector.
    long long mesa(const std::string& numero, const QString& sector, long long x, long long y, long long ancho = 100,
                   long long alto = 60)
    {
        return entero(sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector) VALUES (?, ?, ?, ?, ?, ?)"
                          " RETURNING id",
                          {numero, x, y, ancho, alto, sector.toStdString()})
                          .at(0)
                          .at(0));
    }

    void abrir()
    {
        // Every query the editor makes goes to the fixture's database file with this error prefix;
        // SinBaseDeDatosLoDiceYNoSeCae passes a callback that always throws instead.
        editor = new EditorMesas(entorno, nullptr, [this](const std::string& q, const Parametros& p) {
            return ejecutar_consulta(rutas.DB_PATH, q, p, "Error de base de datos: ");
        });
        editor->show();
        // Waiting for exposure lets the viewport coordinates used by pulsar and soltar land where
        // the scene is drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }

    // Mouse events go to the view's viewport rather than the view itself, because QGraphicsView
    // takes its mouse input there.
    QWidget* superficie(const QString& sector) { return editor->canvas_dict().at(sector)->viewport(); }

    void pulsar(const QString& sector, Qt::MouseButton boton, QPoint p)
    {
        QTest::mousePress(superficie(sector), boton, {}, p);
    }
    // A motion with the left button held, as a drag sends it.
    void arrastrar_a(const QString& sector, QPoint p)
    {
        QWidget* w = superficie(sector);
        // The button is NoButton but the held buttons include LeftButton, which is how a real drag
        // motion looks; QTest::mouseMove would send no held button.
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void soltar(const QString& sector, QPoint p) { QTest::mouseRelease(superficie(sector), Qt::LeftButton, {}, p); }

    // Sent to the editor window, not to a canvas: TeclaSuprimir shows that the selected table is
    // deleted whichever tab is current.
    void suprimir() { QTest::keyClick(editor, Qt::Key_Delete); }

    // Reads from the database rather than the scene, so it shows only what has been saved.
    Geometria geometria(long long id)
    {
        auto f = sql("SELECT pos_x, pos_y, ancho, alto FROM mesas WHERE id = ?", {id}).at(0);
        return {entero(f[0]), entero(f[1]), entero(f[2]), entero(f[3])};
    }

    long long cuantas_mesas() { return entero(sql("SELECT COUNT(*) FROM mesas").at(0).at(0)); }

    // Both windows are looked up by object name; after procesar_borrados a null result means the
    // window has closed.
    QDialog* dialogo_nueva() { return editor->findChild<QDialog*>("nueva_mesa"); }
    QWidget* menu() { return editor->findChild<QWidget*>("menu_mesa"); }

    void crear_con(const QString& escrito)
    {
        QDialog* d = dialogo_nueva();
        ASSERT_NE(d, nullptr);
        // The field is cleared first because a rejected name leaves the dialog open with the
        // previous text still in it.
        auto* campo = d->findChild<QLineEdit*>("entry_nombre");
        campo->clear();
        QTest::keyClicks(campo, escrito);
        // Return submits the dialog; an ASSERT failure in this helper returns only from the
        // helper, not from the test.
        QTest::keyClick(campo, Qt::Key_Return);
        procesar_borrados();
    }

    void opcion_del_menu(const char* boton)
    {
        ASSERT_NE(menu(), nullptr);
        // The menu must already be open from a right press on a table; the button is found by its
        // object name.
        QTest::mouseClick(menu()->findChild<QPushButton*>(boton), Qt::LeftButton);
        procesar_borrados();
    }

    // Texts drawn on the sector's canvas, bottom to top.
    QStringList textos(const QString& sector)
    {
        QStringList t;
        // Only simple text items are kept, so each table's rectangle and handle are skipped and
        // one name per table remains.
        for (QGraphicsItem* item : editor->canvas_dict().at(sector)->scene()->items(Qt::AscendingOrder))
            if (auto* texto = dynamic_cast<QGraphicsSimpleTextItem*>(item)) t << texto->text();
        return t;
    }

    // The group key "m_<id>" that item_seleccionado returns and that each item holds in data(0).
    static QString grupo(long long id) { return QString("m_%1").arg(id); }

    LienzoMesas* lienzo(const QString& sector) { return editor->canvas_dict().at(sector); }

    // The editor active, with the keyboard focus in the sector's canvas as
    // Tab from the tab bar leaves it.
    LienzoMesas* entrar_con_tab(const QString& sector)
    {
        // Keyboard focus only moves inside an active window, so the editor is activated before any
        // key is sent.
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        // The tab's page must be current for Tab to reach its canvas; entering it this way also
        // selects the sector's first table, as TabSeleccionaYLasFlechasMueven shows.
        editor->tabview()->setCurrentWidget(lienzo(sector)->parentWidget());
        editor->tabview()->tabBar()->setFocus();
        QTest::keyClick(editor->tabview()->tabBar(), Qt::Key_Tab);
        EXPECT_TRUE(lienzo(sector)->hasFocus());
        return lienzo(sector);
    }

    // A QPointer, so the destructor sees null if the editor has already been destroyed.
    QPointer<EditorMesas> editor;
};

TEST_F(EditorMesasPrueba, VentanaConLosCuatroSectoresYLasMesasDibujadas)
{
    const long long a = mesa("1", SALON, 10, 20);
    // This rectangle (60, 40, 100 x 60) overlaps the first one (10, 20, 100 x 60) over x 60–110
    // and y 40–80, which is where the press below lands.
    const long long b = mesa("2", SALON, 60, 40, 100, 60);
    mesa("Barra", PATIO, -30, 600, 120, 80);
    abrir();

    EXPECT_EQ(editor->windowTitle(), "Editor de Plano - Mesas Rectangulares");
    // Minimum equal to maximum means a fixed 950 x 700 window that cannot be resized.
    EXPECT_EQ(editor->size(), QSize(950, 700));
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    QStringList pestanas;
    for (int i = 0; i < editor->tabview()->count(); ++i) pestanas << editor->tabview()->tabText(i);
    EXPECT_EQ(pestanas, (QStringList{SALON, PISO, "Exterior/Deck", PATIO}));
    EXPECT_TRUE(editor->item_seleccionado().isEmpty());
    EXPECT_FALSE(editor->modo_redimensionar());

    // Three tagged items per table, in id order: rectangle, name, handle.
    QStringList orden;
    // data(0) carries the table's group key and data(1) the item's role: mesa, texto or handle.
    for (QGraphicsItem* item : editor->canvas_dict().at(SALON)->scene()->items(Qt::AscendingOrder))
        orden << item->data(0).toString() + ":" + item->data(1).toString();
    const QString ga = QString("m_%1").arg(a), gb = QString("m_%1").arg(b);
    EXPECT_EQ(orden,
              (QStringList{ga + ":mesa", ga + ":texto", ga + ":handle", gb + ":mesa", gb + ":texto", gb + ":handle"}));
    EXPECT_EQ(textos(PATIO), QStringList{"Barra"});
    EXPECT_TRUE(textos(PISO).isEmpty());

    // Scene coordinates are the canvas's pixels, whatever lies past its edges.
    for (const QString& sector : {SALON, PATIO}) {
        LienzoMesas* l = editor->canvas_dict().at(sector);
        EXPECT_EQ(l->mapFromScene(QPointF(0, 0)), QPoint(0, 0)) << sector.toStdString();
        EXPECT_EQ(l->mapFromScene(QPointF(300, 200)), QPoint(300, 200)) << sector.toStdString();
    }
    // rectangulo gives a group key's rectangle in scene coordinates, here the stored geometry
    // unchanged.
    EXPECT_EQ(editor->canvas_dict().at(SALON)->rectangulo(gb), QRectF(60, 40, 100, 60));
    const QImage imagen = editor->canvas_dict().at(SALON)->grab().toImage();
    EXPECT_EQ(imagen.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(imagen.pixelColor(400, 300), QColor("#e0e0e0"));

    // Where two tables overlap, the later one takes the press.
    pulsar(SALON, Qt::LeftButton, {80, 70});
    soltar(SALON, {80, 70});
    EXPECT_EQ(editor->item_seleccionado(), gb);
    EXPECT_EQ(editor->sector_activo(), SALON);
}

TEST_F(EditorMesasPrueba, ClicDerechoEnVacioCreaLaMesaNormalizadaEnEsePunto)
{
    abrir();
    // An empty spot in Piso 1, so no table menu opens and the new-table dialog asks for a name.
    pulsar(PISO, Qt::RightButton, {230, 145});
    EXPECT_EQ(menu(), nullptr);
    QDialog* d = dialogo_nueva();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Nueva Mesa");
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
    EXPECT_EQ(QApplication::focusWidget(), d->findChild<QLineEdit*>("entry_nombre"));
    // The dialog begins on top of other windows and drops that hint within 250 ms while staying
    // visible.
    QTest::qWait(250);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d->isVisible());

    // The field's accessible name joins the prompt and the sector on two lines.
    EXPECT_EQ(nombres_de_campos(d), QStringList{"Nombre/Número para mesa\nPiso 1"});
    EXPECT_TRUE(botones_mal_nombrados(d).isEmpty());

    crear_con("Terraza mesa 3");
    EXPECT_EQ(dialogo_nueva(), nullptr);
    auto f = sql("SELECT numero, pos_x, pos_y, ancho, alto, sector, estado FROM mesas");
    ASSERT_EQ(f.size(), 1u);
    // "Terraza mesa 3" is stored as "Terraza  3": the word "mesa" goes and both spaces around it
    // stay. The table sits at the clicked point with the default 100 x 60 size and state "libre".
    EXPECT_EQ(f[0], (Fila{"Terraza  3", 230LL, 145LL, 100LL, 60LL, PISO.toStdString(), "libre"}));
    EXPECT_EQ(textos(PISO), QStringList{"Terraza  3"});
    EXPECT_TRUE(dialogos.cajas.empty());
}

TEST_F(EditorMesasPrueba, NombresRechazadosAlCrear)
{
    mesa("7", PISO, 0, 0);
    mesa("Barra", PATIO, 0, 0);
    abrir();
    struct Caso {
        QString escrito;
        Caja::Tipo tipo;
        QString titulo, texto;
    };
    // "Mesa 7" reduces to "7", "barra" matches "Barra" in another sector regardless of case, and
    // "07" and "7.0" read as the same number as "7"; each shows one box and leaves the dialog open
    // for another try.
    const Caso casos[] = {
        {"   ", Caja::Advertencia, "Atención", "Ingrese un nombre para la mesa."},
        {"Mesa 7", Caja::Error, "Mesa existente", "La mesa '7' ya existe."},
        {"barra", Caja::Error, "Mesa existente", "La mesa 'Barra' ya existe."},
        {"07", Caja::Error, "Mesa existente", "La mesa '07' se confunde con la mesa '7'."},
        {"mesa 7.0", Caja::Error, "Mesa existente", "La mesa '7.0' se confunde con la mesa '7'."},
    };
    pulsar(SALON, Qt::RightButton, {300, 300});
    for (const Caso& c : casos) {
        dialogos.cajas.clear();
        crear_con(c.escrito);
        ASSERT_EQ(dialogos.cajas.size(), 1u) << c.escrito.toStdString();
        EXPECT_EQ(dialogos.ultima().tipo, c.tipo) << c.escrito.toStdString();
        EXPECT_EQ(dialogos.ultima().titulo, c.titulo);
        EXPECT_EQ(dialogos.ultima().texto, c.texto);
        EXPECT_NE(dialogo_nueva(), nullptr) << "el diálogo sigue abierto";
    }
    EXPECT_EQ(cuantas_mesas(), 2);

    // Names that differ otherwise are still different tables.
    dialogos.cajas.clear();
    // 7.5 is a different number, so it is accepted with no box.
    crear_con("7.5");
    EXPECT_TRUE(dialogos.cajas.empty());
    EXPECT_EQ(cuantas_mesas(), 3);
}

TEST_F(EditorMesasPrueba, ElNombreVacioPasaUnaVezYLaSegundaSeRechaza)
{
    abrir();
    pulsar(SALON, Qt::RightButton, {10, 10});
    // " MESA " reduces to the empty name, which is accepted the first time.
    crear_con(" MESA ");
    EXPECT_EQ(texto(sql("SELECT numero FROM mesas").at(0).at(0)), "");
    pulsar(SALON, Qt::RightButton, {400, 400});
    // "mesa" reduces to the empty name as well, now taken by the first table.
    crear_con("mesa");
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().texto, "La mesa '' ya existe.");
    EXPECT_EQ(cuantas_mesas(), 1);
}

TEST_F(EditorMesasPrueba, ClicDerechoEnUnaMesaAbreSoloSuMenuEnElPuntero)
{
    mesa("4", SALON, 50, 50);
    abrir();
    // Rectangle 50–150 by 50–110; the name is drawn near the centre, so this point hits only the
    // rectangle.
    const QPoint p(140, 100);  // inside the rectangle, on no text
    pulsar(SALON, Qt::RightButton, p);
    EXPECT_EQ(dialogo_nueva(), nullptr);
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->size(), QSize(180, 80));
    // The menu's top-left corner is the pointer's global position.
    EXPECT_EQ(m->pos(), superficie(SALON)->mapToGlobal(p));
    EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(editor->item_seleccionado().isEmpty()) << "un clic derecho no selecciona";

    // It goes away as soon as the focus leaves it.
    EXPECT_TRUE(QTest::qWaitFor([m] { return QApplication::activeWindow() == m; }));
    EXPECT_TRUE(m->isAncestorOf(QApplication::focusWidget()));
    // Tracked with a QPointer because the menu is deleted rather than hidden once it loses focus.
    QPointer<QWidget> abierto = m;
    editor->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return abierto.isNull(); }));
}

TEST_F(EditorMesasPrueba, CambiarNombre)
{
    const long long id = mesa("4", SALON, 50, 50);
    mesa("Barra", PATIO, 0, 0);
    abrir();
    // Queues the text the rename prompt will return (nullopt stands for cancel), opens the menu,
    // clicks the rename button and reads back the stored name.
    auto renombrar = [&](const std::optional<QString>& respuesta) {
        dialogos.cajas.clear();
        dialogos.textos.push_back(respuesta);
        pulsar(SALON, Qt::RightButton, {140, 100});
        opcion_del_menu("boton_cambiar_nombre");
        EXPECT_EQ(menu(), nullptr);
        return texto(sql("SELECT numero FROM mesas WHERE id = ?", {id}).at(0).at(0));
    };

    // Surrounding blanks and the word "MESA" are stripped, and the case of the remaining text is
    // kept.
    EXPECT_EQ(renombrar("  MESA 9 vip "), "9 vip");
    EXPECT_EQ(dialogos.cajas.at(0).titulo, "Cambiar nombre");
    EXPECT_EQ(dialogos.cajas.at(0).texto, "Nuevo nombre para la mesa '4':");
    EXPECT_EQ(textos(SALON), QStringList{"9 vip"});

    // Its own name in another case does not clash; the only box shown is the prompt.
    EXPECT_EQ(renombrar("9 VIP"), "9 vip") << "su propio nombre se acepta";
    EXPECT_EQ(dialogos.cajas.size(), 1u);

    // Cancelling and an empty answer both leave the name unchanged.
    EXPECT_EQ(renombrar(std::nullopt), "9 vip");
    EXPECT_EQ(renombrar(""), "9 vip");

    EXPECT_EQ(renombrar("barra"), "9 vip");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "La mesa 'Barra' ya existe.");

    // Unlike an empty answer, blanks alone are stored as the empty name.
    EXPECT_EQ(renombrar("   "), "") << "los blancos dan el nombre vacío";
    EXPECT_EQ(textos(SALON), QStringList{""});
}

TEST_F(EditorMesasPrueba, RenombrarAUnNumeroQueYaLeeOtraMesaSeRechaza)
{
    const long long id = mesa("Barra", SALON, 50, 50);
    mesa("12", PATIO, 0, 0);
    abrir();
    // "mesa 012" reduces to "012", which reads as the number of table "12" in Patio.
    dialogos.textos.push_back("mesa 012");
    pulsar(SALON, Qt::RightButton, {140, 100});
    opcion_del_menu("boton_cambiar_nombre");
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "La mesa '012' se confunde con la mesa '12'.");
    EXPECT_EQ(texto(sql("SELECT numero FROM mesas WHERE id = ?", {id}).at(0).at(0)), "Barra");
}

// Table "07" in Salón has two order lines and "Barra" one, so renaming and deleting both meet
// saved orders.
class EditorConPedido : public EditorMesasPrueba {
protected:
    EditorConPedido()
    {
        id = mesa("07", SALON, 50, 50);
        mesa("Barra", PATIO, 0, 0);
        // Stored as the number 7, as the order screen stores it.
        for (const char* nombre : {"07", "07", "Barra"})
            sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, 'Café', 2.5)", {nombre});
    }
    // Counts order lines whose mesa column equals the given name.
    long long lineas(const std::string& nombre)
    {
        return entero(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE mesa = ?", {nombre}).at(0).at(0));
    }
    long long id = 0;
};

TEST_F(EditorConPedido, RenombrarLlevaSusLineasAlNombreNuevo)
{
    abrir();
    dialogos.textos.push_back("Terraza");
    pulsar(SALON, Qt::RightButton, {140, 100});
    opcion_del_menu("boton_cambiar_nombre");
    // Both of "07"'s lines move to the new name, and Barra's line stays where it was.
    EXPECT_EQ(lineas("Terraza"), 2);
    EXPECT_EQ(lineas("07"), 0);
    EXPECT_EQ(lineas("Barra"), 1);
}

TEST_F(EditorConPedido, BorrarSeRechazaMientrasTengaLineas)
{
    abrir();
    pulsar(SALON, Qt::RightButton, {140, 100});
    // The menu delete and the Delete key each show the warning at once, with no yes/no question
    // first.
    opcion_del_menu("boton_eliminar_mesa");
    pulsar(SALON, Qt::LeftButton, {140, 100});
    soltar(SALON, {140, 100});
    suprimir();
    ASSERT_EQ(dialogos.cajas.size(), 2u) << "ninguna pregunta: se avisa antes";
    for (const Caja& c : dialogos.cajas) {
        EXPECT_EQ(c.tipo, Caja::Advertencia);
        EXPECT_EQ(c.titulo, "Atención");
        EXPECT_EQ(c.texto, "La mesa '07' tiene un pedido guardado. Finalícelo antes de eliminarla.");
    }
    EXPECT_EQ(cuantas_mesas(), 2);
    // The refused table stays selected.
    EXPECT_EQ(editor->item_seleccionado(), QString("m_%1").arg(id));
}

TEST_F(EditorConPedido, UnPedidoAparcadoDuranteLaPreguntaTambienLaSalva)
{
    const long long libre = mesa("3", PISO, 50, 50);
    abrir();
    dialogos.respuestas.push_back(true);
    // The hook parks an order on table "3" while the delete question is showing; after the yes
    // answer the table is checked again and is kept.
    dialogos.al_mostrar = [&](const Caja& c) {
        if (c.tipo == Caja::Pregunta) sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('3', 'Té', 2)");
    };
    pulsar(PISO, Qt::RightButton, {140, 100});
    opcion_del_menu("boton_eliminar_mesa");
    EXPECT_EQ(sql("SELECT id FROM mesas WHERE id = ?", {libre}).size(), 1u);
    EXPECT_EQ(dialogos.ultima().texto, "La mesa '3' tiene un pedido guardado. Finalícelo antes de eliminarla.");
}

TEST_F(EditorMesasPrueba, EliminarDesdeElMenu)
{
    const long long id = mesa("4", SALON, 50, 50);
    abrir();
    // First answered no, then yes; only the second answer removes the row.
    for (bool si : {false, true}) {
        dialogos.respuestas.push_back(si);
        pulsar(SALON, Qt::RightButton, {140, 100});
        opcion_del_menu("boton_eliminar_mesa");
        EXPECT_EQ(dialogos.ultima().titulo, "Eliminar");
        EXPECT_EQ(dialogos.ultima().texto, "¿Eliminar esta mesa?");
        EXPECT_EQ(sql("SELECT id FROM mesas WHERE id = ?", {id}).size(), si ? 0u : 1u);
    }
    EXPECT_TRUE(textos(SALON).isEmpty());
}

TEST_F(EditorMesasPrueba, ArrastrarDesdeElCuerpoMueveYSoloGuardaAlSoltar)
{
    const long long id = mesa("4", SALON, 50, 50);
    abrir();
    // The press lands on the name text and still selects the table for a move, not a resize.
    pulsar(SALON, Qt::LeftButton, {100, 80});  // on the name
    EXPECT_EQ(editor->item_seleccionado(), QString("m_%1").arg(id));
    EXPECT_FALSE(editor->modo_redimensionar());
    EXPECT_TRUE(editor->canvas_dict().at(SALON)->hasFocus());
    arrastrar_a(SALON, {60, 75});
    arrastrar_a(SALON, {20, 70});
    EXPECT_EQ(geometria(id), (Geometria{50, 50, 100, 60})) << "nada se guarda durante el arrastre";
    soltar(SALON, {20, 70});
    // The pointer moved by (-80, -10) from (100, 80) to (20, 70), so 50 - 80 = -30 and 50 - 10 =
    // 40; a drag may take the table past the left edge.
    EXPECT_EQ(geometria(id), (Geometria{-30, 40, 100, 60}));
    EXPECT_EQ(editor->canvas_dict().at(SALON)->rectangulo(editor->item_seleccionado()), QRectF(-30, 40, 100, 60));

    // A motion without a press on a table moves nothing.
    pulsar(SALON, Qt::LeftButton, {600, 400});
    arrastrar_a(SALON, {650, 450});
    soltar(SALON, {650, 450});
    EXPECT_EQ(geometria(id), (Geometria{-30, 40, 100, 60}));
}

TEST_F(EditorMesasPrueba, ArrastrarDesdeElTiradorRedimensionaHastaUnMinimo)
{
    const long long id = mesa("4", SALON, 50, 50);
    abrir();
    // The 10 x 10 handle sits at the rectangle's bottom-right corner (150, 110).
    pulsar(SALON, Qt::LeftButton, {145, 105});  // the handle: (140, 100) to (150, 110)
    EXPECT_TRUE(editor->modo_redimensionar());
    arrastrar_a(SALON, {175, 125});
    soltar(SALON, {175, 125});
    // The drag adds (30, 20) to 100 x 60, giving 130 x 80.
    EXPECT_EQ(geometria(id), (Geometria{50, 50, 130, 80}));

    // Held at 40 x 40; the corner then follows the pointer's movements.
    pulsar(SALON, Qt::LeftButton, {175, 125});
    // The drag to (0, 0) would make the size negative; it is held at 40 x 40. The later motion of
    // (10, 5) then counts from that held size: 50 x 45.
    arrastrar_a(SALON, {0, 0});
    arrastrar_a(SALON, {10, 5});
    soltar(SALON, {10, 5});
    EXPECT_EQ(geometria(id), (Geometria{50, 50, 50, 45}));

    const QRectF r = editor->canvas_dict().at(SALON)->rectangulo(editor->item_seleccionado());
    QGraphicsItem* tirador = editor->canvas_dict().at(SALON)->item_en(QPoint(95, 90));
    ASSERT_NE(tirador, nullptr);
    EXPECT_EQ(tirador->data(1).toString(), "handle");
    // The handle follows the new corner (100, 95): a 10 x 10 square from (90, 85), centred on (95,
    // 90).
    EXPECT_EQ(tirador->sceneBoundingRect().center(), QPointF(95, 90));
    EXPECT_EQ(r, QRectF(50, 50, 50, 45));
}

TEST_F(EditorMesasPrueba, PulsarYSoltarSinMoverGuardaLoQueMuestra)
{
    const long long id = mesa("4", SALON, 50, 50);
    abrir();
    // The editor does not reread the database on a press, so the release writes what it shows and
    // overwrites this change.
    sql("UPDATE mesas SET pos_x = 999, ancho = 1 WHERE id = ?", {id});  // changed behind the editor's back
    pulsar(SALON, Qt::LeftButton, {100, 80});
    soltar(SALON, {100, 80});
    EXPECT_EQ(geometria(id), (Geometria{50, 50, 100, 60}));
}

TEST_F(EditorMesasPrueba, TeclaSuprimir)
{
    const long long a = mesa("1", SALON, 50, 50);
    const long long b = mesa("2", PATIO, 50, 50);
    abrir();

    // With nothing selected, Delete asks no question.
    suprimir();  // nothing pressed yet
    EXPECT_TRUE(dialogos.cajas.empty());

    pulsar(SALON, Qt::LeftButton, {100, 80});
    soltar(SALON, {100, 80});
    // Index 3 is Patio; the selection made in Salón stays in force.
    editor->tabview()->setCurrentIndex(3);
    // No to the first question, yes to the second.
    dialogos.respuestas = {false, true};
    suprimir();
    EXPECT_EQ(dialogos.ultima().titulo, "Eliminar");
    // The Delete key asks "¿Borrar…?", the menu asks "¿Eliminar…?".
    EXPECT_EQ(dialogos.ultima().texto, "¿Borrar esta mesa?");
    EXPECT_EQ(editor->item_seleccionado(), QString("m_%1").arg(a)) << "con no sigue seleccionada";
    suprimir();
    EXPECT_EQ(sql("SELECT id FROM mesas").size(), 1u);
    EXPECT_EQ(entero(sql("SELECT id FROM mesas").at(0).at(0)), b) << "borra la de la primera pestaña";
    EXPECT_TRUE(editor->item_seleccionado().isEmpty());
    EXPECT_TRUE(textos(SALON).isEmpty());

    dialogos.cajas.clear();
    suprimir();
    EXPECT_TRUE(dialogos.cajas.empty());
}

TEST_F(EditorMesasPrueba, SuprimirTrasBorrarDesdeElMenuNoBorraNadaMas)
{
    mesa("1", SALON, 50, 50);
    mesa("2", SALON, 300, 300);
    abrir();
    pulsar(SALON, Qt::LeftButton, {100, 80});
    soltar(SALON, {100, 80});
    // One yes for the menu question, one for the Delete key question.
    dialogos.respuestas = {true, true};
    pulsar(SALON, Qt::RightButton, {100, 80});
    opcion_del_menu("boton_eliminar_mesa");
    // After the menu delete, the selection still names the removed table.
    EXPECT_FALSE(editor->item_seleccionado().isEmpty());
    suprimir();
    EXPECT_EQ(dialogos.ultima().texto, "¿Borrar esta mesa?");
    // The Delete key asks again and removes nothing more, only clearing the selection; table "2"
    // remains.
    EXPECT_EQ(cuantas_mesas(), 1);
    EXPECT_TRUE(editor->item_seleccionado().isEmpty());
    EXPECT_EQ(textos(SALON), QStringList{"2"});
}

TEST_F(EditorMesasPrueba, SinBaseDeDatosLoDiceYNoSeCae)
{
    // Every query throws; the constructor reports the failure in one box and the editor still
    // opens.
    editor = new EditorMesas(entorno, nullptr, [](const std::string&, const Parametros&) -> Resultado {
        throw ErrorBD("unable to open database file", 14);
    });
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo abrir la base de datos:\nunable to open database file");
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    pulsar(SALON, Qt::RightButton, {10, 10});
    crear_con("5");
    EXPECT_EQ(dialogos.cajas.size(), 2u);
    // cuantas_mesas uses the fixture's own connection, so it shows that nothing was stored.
    EXPECT_EQ(cuantas_mesas(), 0);
}

TEST_F(EditorMesasPrueba, CadaMesaSeLeeComoElementoSeleccionableDeSuSector)
{
    const long long a = mesa("1", SALON, 10, 20);
    const long long b = mesa("Barra", SALON, 200, 20, 120, 80);
    const long long c = mesa("7", PISO, 10, 20);
    abrir();

    QAccessibleInterface* salon = interfaz(lienzo(SALON));
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->role(), QAccessible::List);
    EXPECT_EQ(salon->text(QAccessible::Name), SALON);
    ASSERT_EQ(salon->childCount(), 2);
    // Item rectangles are in screen coordinates: the scene rectangle moved by the viewport's
    // global origin.
    const QPoint origen = superficie(SALON)->mapToGlobal(QPoint(0, 0));
    const std::pair<QString, QRect> esperadas[] = {{"1", {10, 20, 100, 60}}, {"Barra", {200, 20, 120, 80}}};
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* m = salon->child(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->role(), QAccessible::ListItem);
        EXPECT_EQ(m->text(QAccessible::Name), esperadas[i].first);
        EXPECT_EQ(m->rect(), esperadas[i].second.translated(origen));
        EXPECT_TRUE(m->state().selectable);
        EXPECT_FALSE(m->state().selected);
    }

    // Pressing the item selects the table, as a left press does.
    salon->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(editor->item_seleccionado(), grupo(b));
    EXPECT_EQ(editor->sector_activo(), SALON);
    EXPECT_TRUE(salon->child(1)->state().selected);
    EXPECT_FALSE(salon->child(0)->state().selected);

    // One selection in the whole editor: a press in another sector takes it.
    editor->tabview()->setCurrentIndex(1);
    pulsar(PISO, Qt::LeftButton, {50, 40});
    soltar(PISO, {50, 40});
    EXPECT_EQ(editor->item_seleccionado(), grupo(c));
    EXPECT_FALSE(salon->child(1)->state().selected);
    EXPECT_TRUE(interfaz(lienzo(PISO))->child(0)->state().selected);

    // The menu action opens the table's options.
    salon->child(0)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_NE(menu(), nullptr);
    menu()->close();
    procesar_borrados();

    // A table gone from the plan is gone from the list, and its old
    // interface says so.
    QAccessibleInterface* uno = salon->child(0);
    sql("DELETE FROM mesas WHERE id = ?", {a});
    // Reloading the sector rebuilds its list, so the interface obtained earlier reports itself
    // invalid.
    editor->cargar_mesas_sector(SALON);
    EXPECT_FALSE(uno->isValid());
    ASSERT_EQ(salon->childCount(), 1);
    EXPECT_EQ(salon->child(0)->text(QAccessible::Name), "Barra");
}

TEST_F(EditorMesasPrueba, TabSeleccionaYLasFlechasMuevenLaMesaDentroDelLienzoComoUnArrastre)
{
    const long long a = mesa("1", SALON, 3, 20);
    const long long b = mesa("2", SALON, 300, 200);
    abrir();
    LienzoMesas* l = entrar_con_tab(SALON);
    EXPECT_EQ(editor->item_seleccionado(), grupo(a));
    EXPECT_EQ(editor->sector_activo(), SALON);

    // Every key stores the position at once; the edge stops the table.
    QTest::keyClick(l, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(geometria(a), (Geometria{0, 20, 100, 60}));
    QTest::keyClick(l, Qt::Key_Down);
    QTest::keyClick(l, Qt::Key_Right);
    // Plain arrows move 1 pixel: (0, 20) becomes (1, 21).
    EXPECT_EQ(geometria(a), (Geometria{1, 21, 100, 60}));
    EXPECT_EQ(l->rectangulo(grupo(a)), QRectF(1, 21, 100, 60));

    // Tab inside the canvas moves the selection to the next table, b.
    QTest::keyClick(l, Qt::Key_Tab);
    EXPECT_EQ(editor->item_seleccionado(), grupo(b));
    QTest::keyClick(l, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(geometria(b), (Geometria{300, 190, 100, 60}));
    const int ancho = l->viewport()->width();
    // width / 10 Shift+Right presses are enough to reach the right edge, where x stops at width -
    // 100.
    for (int i = 0; i < ancho / 10; ++i) QTest::keyClick(l, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(geometria(b), (Geometria{ancho - 100, 190, 100, 60}));
    EXPECT_EQ(geometria(a), (Geometria{1, 21, 100, 60}));

    // The focused table shows a ring on the light floor too.
    const QImage imagen = l->viewport()->grab().toImage();
    // Four pixels left of b's left edge, inside b's vertical span, the floor colour is covered by
    // the focus ring.
    EXPECT_NE(imagen.pixelColor(ancho - 104, 220), QColor("#e0e0e0"));
    EXPECT_TRUE(dialogos.cajas.empty());
}

TEST_F(EditorMesasPrueba, F2RenombraSuprBorraYLaTeclaDeMenuAbreLasOpcionesDeLaSeleccionada)
{
    const long long a = mesa("1", SALON, 10, 20);
    const long long b = mesa("2", SALON, 300, 200);
    abrir();
    LienzoMesas* l = entrar_con_tab(SALON);
    // Entering with Tab selects table 1; this Tab moves the selection to table 2.
    QTest::keyClick(l, Qt::Key_Tab);

    dialogos.textos = {QString("mesa 9")};
    QTest::keyClick(l, Qt::Key_F2);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Texto);
    EXPECT_EQ(dialogos.ultima().texto, "Nuevo nombre para la mesa '2':");
    // The F2 rename strips "mesa" as the menu rename does, leaving "9".
    EXPECT_EQ(sql("SELECT numero FROM mesas WHERE id = ?", {b}), (Filas{{std::string("9")}}));
    EXPECT_EQ(textos(SALON), (QStringList{"1", "9"}));
    // The redrawn table keeps the keys.
    QTest::keyClick(l, Qt::Key_Right);
    EXPECT_EQ(geometria(b), (Geometria{301, 200, 100, 60}));

    QTest::keyClick(l, Qt::Key_Menu);
    ASSERT_NE(menu(), nullptr);
    // The menu key opens the menu at the selected table's centre: (301 + 50, 200 + 30).
    EXPECT_EQ(menu()->pos(), superficie(SALON)->mapToGlobal(QPoint(351, 230)));
    menu()->close();
    procesar_borrados();

    dialogos.respuestas = {true};
    QTest::keyClick(l, Qt::Key_Delete);
    EXPECT_EQ(dialogos.ultima().texto, "¿Borrar esta mesa?");
    EXPECT_EQ(sql("SELECT id FROM mesas"), (Filas{{a}}));
    EXPECT_TRUE(editor->item_seleccionado().isEmpty());
    // Nothing is selected now: the arrows move nothing, and F2 asks nothing.
    const size_t cajas = dialogos.cajas.size();
    QTest::keyClick(l, Qt::Key_Left);
    QTest::keyClick(l, Qt::Key_F2);
    EXPECT_EQ(geometria(a), (Geometria{10, 20, 100, 60}));
    EXPECT_EQ(dialogos.cajas.size(), cajas);
}

}  // namespace
