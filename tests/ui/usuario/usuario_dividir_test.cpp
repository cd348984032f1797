// Moving a table's order, joining two tables and splitting the bill, driven
// through the map's menu. Every case checks the invariant before and after.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include "soporte/accesible.h"
#include "soporte/decodificador_escpos.h"
#include "soporte/impresora_red.h"
#include "soporte/lector_pdf.h"
#include "soporte/venta.h"
#include "store/caja/cierre_datos.h"
#include "store/caja/reporte_ventas_datos.h"
#include "store/impresion/comandas_datos.h"
#include "store/mesas/sql_mesas.h"
#include "ui/mesas/dialogo_dividir.h"
#include "ui/mesas/elegir_mesa.h"
#include "ui/mesas/lienzo_mesas.h"
#include "ui/mesas/mapa_mesas.h"

namespace {

// Every table is put in this one room. The name is also the key that canvas() looks up.
const QString SALON = "Salón Principal";

// Divisible by every number of parts, so a share of a line counts exactly.
constexpr long long UNIDAD = 232792560;

// What must hold over the whole database whatever a table operation does:
// every line stored or sold, each counted once (a line paid in equal shares
// is on every share's ticket, a share of it on each); the payments; and a
// table is occupied exactly when it has stored lines.
struct Invariante {
    // Two stored Café lines at 200 cents, for example, give the entry {"Café", 200} the value 2 ×
    // UNIDAD.
    std::map<std::pair<std::string, long long>, long long> lineas;  // (product, cents) -> count × UNIDAD
    // The sum of every payment, in cents.
    long long pagos_centavos = 0;
    // Tables whose state disagrees with having stored lines. It is empty when the invariant holds.
    std::vector<std::string> mal_ocupadas;
};

// The path each case takes: a map menu entry, then either the table picker or the split dialog.
// The two Cancelar actions back out of one of them.
enum class Accion { Mover, Unir, Dividir, CancelarEleccion, CancelarDivision };

// One scripted table operation and what the two tables, their lines and the payments must look
// like afterwards.
struct Caso {
    const char* nombre;
    Accion accion;
    std::string origen;
    std::string destino = {};                        // the table chosen in the picker
    bool tomada_antes = false;                       // another terminal takes it while the picker is open
    std::optional<bool> conservar_del_destino = {};  // answer to the discounts question
    // Number of parts chosen in the split dialog.
    int partes = 0;
    bool iguales = false;
    // For each of the table's lines in dialog order, the part it goes to, counted from 1.
    std::vector<int> parte_de_linea = {};
    // The part numbers, in the order they are paid.
    std::vector<int> orden_de_pago = {};
    // Afterwards, of origin and destination: "numero|estado|descuento|observacion"
    // and "id|mesa|producto|precio".
    QStringList mesas = {};
    QStringList lineas = {};
    std::vector<double> pagos = {};  // in the order paid
    QString error = {};              // the last box, when refused
};

// GoogleTest prints a case by its name in failure messages.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// The map of one room and its tables, with the window on it.
class MapaDeMesas : public VentanaVenta {
protected:
    explicit MapaDeMesas(Motor motor) : VentanaVenta(motor) {}

    void TearDown() override
    {
        // The window is released first, then deferred deletions are flushed, so widgets scheduled
        // with deleteLater are gone before the next test.
        ventana.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void mesa(const std::string& numero, const std::string& estado, long long descuento = 0,
              const std::string& observacion = "", const std::vector<std::pair<const char*, double>>& lineas = {})
    {
        // Each table is 100 wide and placed 110 to the right of the last. The first is at x = 10
        // with centre (60, 50), the second at x = 120 with centre (170, 50).
        const int x = 10 + 110 * static_cast<int>(centros_.size());
        sql("INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector, estado, descuento, observacion)"
            " VALUES (?, ?, 20, 100, 60, ?, ?, ?, ?)",
            {numero, static_cast<long long>(x), SALON.toStdString(), estado, descuento, observacion});
        // The centre is where del_menu right-clicks: 50 is 20 plus half the height of 60.
        centros_[numero] = QPoint(x + 50, 50);
        for (const auto& [producto, precio] : lineas) guardar_linea(numero, producto, precio);
    }

    // Returns the first visible child with that object name, which skips hidden windows left from
    // earlier openings. Returns null when there is none.
    template <class T>
    T* visible(const char* nombre)
    {
        for (T* w : ventana->findChildren<T*>(nombre))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // Opens the map and picks the entry of the table's menu.
    void del_menu(const std::string& numero, const QString& entrada)
    {
        // Opens the map from the order screen, then right-clicks the table's centre on the room's
        // canvas to bring up its menu.
        QTest::mouseClick(buscar<QPushButton>("map_button"), Qt::LeftButton);
        MapaMesas* mapa = visible<MapaMesas>("mapa_mesas");
        ASSERT_NE(mapa, nullptr);
        QTest::mousePress(mapa->canvas(SALON)->viewport(), Qt::RightButton, {}, centros_.at(numero));
        // Only an exact text match is triggered. When nothing matches, a failure is recorded but
        // the test goes on.
        for (QAction* accion : mapa->mesa_menu()->actions())
            if (accion->text() == entrada) return accion->trigger();
        ADD_FAILURE() << "no entry " << entrada.toStdString();
    }

    DialogoDividir* abrir_division(const std::string& numero)
    {
        del_menu(numero, "✂️ Dividir cuenta");
        return visible<DialogoDividir>("dialogo_dividir");
    }

    void pagar_parte(DialogoDividir* dialogo, int parte)
    {
        // Each row carries its part number in Qt::UserRole. The row with the wanted number is made
        // current, and if none matches the selection is left as it was.
        auto* lista = dialogo->findChild<QListWidget*>("lista_partes");
        for (int fila = 0; fila < lista->count(); ++fila)
            if (lista->item(fila)->data(Qt::UserRole).toInt() == parte) lista->setCurrentRow(fila);
        // Cash is chosen, and a "yes" is queued for the question box the charge button shows.
        pagar_con("btn_efectivo");
        dialogos.respuestas.push_back(true);
        QTest::mouseClick(dialogo->findChild<QPushButton*>("btn_cobrar_parte"), Qt::LeftButton);
    }

    // Click points by table number, filled in by mesa.
    std::map<std::string, QPoint> centros_;
};

// Each case on each engine.
class DividirMesas : public MapaDeMesas, public ::testing::WithParamInterface<std::tuple<Motor, Caso>> {
protected:
    // The engine in the parameter tuple goes to the base fixture's constructor.
    DividirMesas() : MapaDeMesas(std::get<0>(GetParam())) {}

    void SetUp() override
    {
        VentanaVenta::SetUp();
        // When the base setup skipped the test, the seeding is skipped too.
        if (IsSkipped()) return;
        // Every product costs 1.0 in the catalog, but the table lines carry their own prices, so
        // table 1's Coca costs 5.
        for (const char* nombre : {"Café", "Coca", "Flan", "Vino", "Chicle"}) crear_producto(nombre, 1.0);
        // Lines get ids in the order they are inserted. Table 1 holds ids 1 to 3, table 3 id 4,
        // table 4 id 5, table 5 ids 6 to 8, table 6 id 9 and table 7 id 10. These ids are what
        // Caso::lineas expects.
        mesa("1", "ocupada", 0, "Ventana", {{"Café", 2.0}, {"Coca", 5.0}, {"Flan", 3.0}});
        mesa("2", "libre");
        mesa("3", "ocupada", 10, "Sin hielo", {{"Coca", 4.0}});
        mesa("4", "ocupada", 0, "", {{"Café", 2.0}});
        mesa("5", "ocupada", 10, "", {{"Café", 2.0}, {"Coca", 5.0}, {"Flan", 3.0}});
        mesa("6", "ocupada", 0, "", {{"Vino", 100.0}});
        mesa("7", "ocupada", 0, "", {{"Chicle", 0.02}});
    }

    Invariante invariante()
    {
        Invariante inv;
        // Each stored line adds one UNIDAD under its product and its price rounded to cents.
        for (const Fila& f : sql("SELECT producto, CAST(round(precio * 100) AS INTEGER) FROM pedidos_mesa"))
            inv.lineas[{texto(f[0]), entero(f[1])}] += UNIDAD;
        // A sold line with no split record counts in full. A line on one share of an equal split
        // adds UNIDAD / partes, so its three shares of a three-way split add back up to one
        // UNIDAD.
        for (const Fila& f : sql("SELECT l.producto, l.precio_centavos, COALESCE(p.partes, 1), COALESCE(p.iguales, 0)"
                                 " FROM ventas_lineas l LEFT JOIN ventas_partes p ON p.numero = l.numero"))
            inv.lineas[{texto(f[0]), entero(f[1])}] += entero(f[3]) ? UNIDAD / entero(f[2]) : UNIDAD;
        // COALESCE makes the sum 0 when there are no payments, instead of null.
        inv.pagos_centavos =
            entero(sql("SELECT COALESCE(SUM(CAST(round(monto * 100) AS INTEGER)), 0) FROM pagos")[0][0]);
        // The query compares "is occupied" with "has stored lines" and keeps every table where the
        // two differ.
        for (const Fila& f : sql("SELECT m.numero FROM mesas m WHERE (m.estado = 'ocupada') <> "
                                 "EXISTS (SELECT 1 FROM pedidos_mesa p WHERE p.mesa = m.numero)"))
            inv.mal_ocupadas.push_back(texto(f[0]));
        return inv;
    }

    // Builds rows for the origin and then the destination, skipping an empty destination. Fields
    // are joined with '|' to match the format of Caso::mesas and Caso::lineas.
    QStringList mesas_y_lineas(const Caso& c, bool de_lineas)
    {
        QStringList filas;
        for (const std::string& numero : {c.origen, c.destino}) {
            if (numero.empty()) continue;
            const char* consulta =
                de_lineas ? "SELECT id, mesa, producto, precio FROM pedidos_mesa WHERE mesa = ? ORDER BY id"
                          : "SELECT numero, estado, descuento, observacion FROM mesas WHERE numero = ?";
            for (const Fila& f : sql(consulta, {numero})) {
                QStringList campos;
                for (const Valor& v : f) campos << QString::fromStdString(texto(v));
                filas << campos.join('|');
            }
        }
        return filas;
    }

    // Chooses the table from the keyboard: focus on it, then Return.
    void elegir_con_teclado(ElegirMesa* selector, const std::string& numero)
    {
        // The table is focused by matching its label "Mesa N" against each group on the room's
        // canvas. Return then confirms the choice.
        LienzoMesas* lienzo = selector->canvas(SALON);
        for (const QString& grupo : lienzo->mesas())
            if (lienzo->etiqueta(grupo) == "Mesa " + QString::fromStdString(numero)) lienzo->elegir_mesa(grupo);
        QTest::keyClick(lienzo, Qt::Key_Return);
    }

    void dividir(const Caso& c);

    // Taken once the dialog is open, before anything is chosen in it.
    std::optional<Invariante> antes_;
};

// Opens the split dialog, takes the snapshot, and sets the number of parts, the mode and each
// line's part. It then cancels, or saves and pays the parts in the case's order.
void DividirMesas::dividir(const Caso& c)
{
    del_menu(c.origen, "✂️ Dividir cuenta");
    auto* dialogo = visible<DialogoDividir>("dialogo_dividir");
    ASSERT_NE(dialogo, nullptr);
    antes_ = invariante();
    dialogo->findChild<QSpinBox*>("spin_partes")->setValue(c.partes);
    (c.iguales ? dialogo->findChild<QRadioButton*>("rb_partes_iguales")
               : dialogo->findChild<QRadioButton*>("rb_por_productos"))
        ->setChecked(true);
    // The per-line boxes are named parte_linea_0, parte_linea_1 and so on, in line order.
    for (std::size_t i = 0; i < c.parte_de_linea.size(); ++i)
        dialogo->findChild<QSpinBox*>(QString("parte_linea_%1").arg(i))->setValue(c.parte_de_linea[i]);
    if (c.accion == Accion::CancelarDivision) {
        QTest::mouseClick(dialogo->findChild<QPushButton*>("btn_cancelar_division"), Qt::LeftButton);
        return;
    }
    QTest::mouseClick(dialogo->findChild<QPushButton*>("btn_guardar_division"), Qt::LeftButton);
    for (std::size_t i = 0; i < c.orden_de_pago.size(); ++i) {
        // The table stays occupied until its last part is paid.
        EXPECT_EQ(sql("SELECT estado FROM mesas WHERE numero = ?", {c.origen}), Filas{{std::string("ocupada")}});
        pagar_parte(dialogo, c.orden_de_pago[i]);
        // A part paid by its lines is sold and no longer stored.
        if (!c.iguales) {
            // In equal shares each line is sold a fraction at a time and only adds back to one
            // UNIDAD once every share is paid, so this check runs only when splitting by products.
            EXPECT_EQ(invariante().lineas, antes_->lineas) << "tras la parte " << c.orden_de_pago[i];
        }
    }
    if (!c.orden_de_pago.empty()) {
        // Only the last payment closes the dialog.
        EXPECT_EQ(visible<DialogoDividir>("dialogo_dividir"), nullptr) << "closes once paid";
    }
    // Cases with no payments close the dialog here so that nothing is left open.
    if (visible<DialogoDividir>("dialogo_dividir")) dialogo->close();
}

TEST_P(DividirMesas, ElInvarianteSeCumpleAntesYDespues)
{
    const Caso& c = std::get<1>(GetParam());
    if (c.accion == Accion::Dividir || c.accion == Accion::CancelarDivision) {
        dividir(c);
    } else {
        del_menu(c.origen, c.accion == Accion::Unir ? "🔗 Unir con otra mesa" : "↔️ Mover a otra mesa");
        auto* selector = visible<ElegirMesa>("elegir_mesa");
        ASSERT_NE(selector, nullptr);
        if (c.tomada_antes) {
            // This plays the other terminal: after the picker opens, the destination becomes
            // occupied and gets a Vino line, which takes id 11.
            sql("UPDATE mesas SET estado = 'ocupada' WHERE numero = ?", {c.destino});
            guardar_linea(c.destino, "Vino", 100.0);
        }
        // The snapshot is taken after that change, so the other terminal's Vino line is in both
        // snapshots and cancels out.
        antes_ = invariante();
        // The answer is queued before the choice because the discount question is shown while the
        // choice is handled.
        if (c.conservar_del_destino) dialogos.respuestas.push_back(*c.conservar_del_destino);
        if (c.accion == Accion::CancelarEleccion)
            QTest::mouseClick(selector->findChild<QPushButton*>("btn_cancelar_eleccion"), Qt::LeftButton);
        else
            elegir_con_teclado(selector, c.destino);
        // The picker must be gone whether the choice was accepted, cancelled or refused.
        EXPECT_EQ(visible<ElegirMesa>("elegir_mesa"), nullptr);
    }
    // Every path above must have taken the snapshot.
    ASSERT_TRUE(antes_);

    const Invariante despues = invariante();
    EXPECT_EQ(despues.lineas, antes_->lineas);
    long long cobrado = 0;
    // The expected payments are rounded to cents one by one. For example, 33.33 + 33.34 + 33.33
    // adds 10000 cents.
    for (double p : c.pagos) cobrado += std::llround(p * 100);
    EXPECT_EQ(despues.pagos_centavos, antes_->pagos_centavos + cobrado);
    EXPECT_TRUE(despues.mal_ocupadas.empty()) << despues.mal_ocupadas.front();

    EXPECT_EQ(mesas_y_lineas(c, false), c.mesas);
    EXPECT_EQ(mesas_y_lineas(c, true), c.lineas);
    Filas pagos;
    for (double p : c.pagos) pagos.push_back({p});
    // Payments are compared as stored amounts, one row each, in id order.
    EXPECT_EQ(sql("SELECT monto FROM pagos ORDER BY id"), pagos);
    if (!c.error.isEmpty()) {
        ASSERT_FALSE(dialogos.cajas.empty());
        EXPECT_EQ(dialogos.ultima().texto, c.error);
    }
    // Only CienEnTresPartesIguales gets here. Table 6 has a single Vino line, hence one product
    // row with quantity 1.
    if (c.iguales && c.error.isEmpty()) {
        // However the bill was paid, the report sells each line once and
        // shows no discount the table did not give.
        const ReporteVentas r = leer_reporte_ventas(*conectar(rutas), {"2000-01-01", "2100-12-31"});
        ASSERT_EQ(r.por_producto.size(), 1u);
        EXPECT_EQ(r.por_producto[0].cantidad, 1);
        EXPECT_EQ(r.descuentos_centavos(), 0);
    }
    // Nothing of a split is left once it is paid, cancelled or refused.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM partes_cuenta"), Filas{{0LL}});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM divisiones_cuenta"), Filas{{0LL}});
}

// Every case runs on each engine in MOTORES. In the splits by products, table 1 pays 5, 3 and 2,
// because parts 2, 3 and 1 hold Coca, Flan and Café. Table 5 at 10 % gives part 1 (Café 2 + Flan
// 3) 4.50 and part 2 (Coca 5) 4.50. Table 6's 100 in three equal shares puts the extra cent on
// part 1, paid second. Table 7's 2 cents in four parts would leave a part at $0.00, so it is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, DividirMesas,
    ::testing::Combine(
        ::testing::ValuesIn(MOTORES),
        ::testing::Values(
            Caso{.nombre = "MoverALibre",
                 .accion = Accion::Mover,
                 .origen = "1",
                 .destino = "2",
                 .mesas = {"1|libre|0|", "2|ocupada|0|Ventana"},
                 .lineas = {"1|2|Café|2", "2|2|Coca|5", "3|2|Flan|3"}},
            Caso{.nombre = "MoverAUnaMesaQueOtraTerminalOcupo",
                 .accion = Accion::Mover,
                 .origen = "1",
                 .destino = "2",
                 .tomada_antes = true,
                 .mesas = {"1|ocupada|0|Ventana", "2|ocupada|0|"},
                 .lineas = {"1|1|Café|2", "2|1|Coca|5", "3|1|Flan|3", "11|2|Vino|100"},
                 .error = "No se pudo mover la Mesa 1:\nLa mesa 2 ya no está libre: la ocupó otra terminal. "
                          "Elija otra mesa."},
            Caso{.nombre = "UnirConLineasIguales",
                 .accion = Accion::Unir,
                 .origen = "4",
                 .destino = "1",
                 .mesas = {"4|libre|0|", "1|ocupada|0|1: Ventana"},
                 .lineas = {"1|1|Café|2", "2|1|Coca|5", "3|1|Flan|3", "5|1|Café|2"}},
            Caso{.nombre = "UnirElMismoProductoADosPreciosConElDescuentoDelDestino",
                 .accion = Accion::Unir,
                 .origen = "1",
                 .destino = "3",
                 .conservar_del_destino = true,
                 .mesas = {"1|libre|0|", "3|ocupada|10|3: Sin hielo\n1: Ventana"},
                 .lineas = {"1|3|Café|2", "2|3|Coca|5", "3|3|Flan|3", "4|3|Coca|4"}},
            Caso{.nombre = "UnirConElDescuentoDelOrigen",
                 .accion = Accion::Unir,
                 .origen = "3",
                 .destino = "1",
                 .conservar_del_destino = false,
                 .mesas = {"3|libre|0|", "1|ocupada|10|1: Ventana\n3: Sin hielo"},
                 .lineas = {"1|1|Café|2", "2|1|Coca|5", "3|1|Flan|3", "4|1|Coca|4"}},
            Caso{.nombre = "DividirEnTresPorProductosYPagar2_3_1",
                 .accion = Accion::Dividir,
                 .origen = "1",
                 .partes = 3,
                 .parte_de_linea = {1, 2, 3},
                 .orden_de_pago = {2, 3, 1},
                 .mesas = {"1|libre|0|"},
                 .pagos = {5.0, 3.0, 2.0}},
            Caso{.nombre = "DividirConDiezPorCiento",
                 .accion = Accion::Dividir,
                 .origen = "5",
                 .partes = 2,
                 .parte_de_linea = {1, 2, 1},
                 .orden_de_pago = {2, 1},
                 .mesas = {"5|libre|0|"},
                 .pagos = {4.5, 4.5}},
            Caso{.nombre = "CienEnTresPartesIguales",
                 .accion = Accion::Dividir,
                 .origen = "6",
                 .partes = 3,
                 .iguales = true,
                 .orden_de_pago = {3, 1, 2},
                 .mesas = {"6|libre|0|"},
                 .pagos = {33.33, 33.34, 33.33}},
            Caso{.nombre = "DosCentavosEnCuatroPartesIgualesSeRechaza",
                 .accion = Accion::Dividir,
                 .origen = "7",
                 .partes = 4,
                 .iguales = true,
                 .mesas = {"7|ocupada|0|"},
                 .lineas = {"10|7|Chicle|0.02"},
                 .error = "No se puede dividir $0.02 en 4 partes iguales: alguna parte quedaría en $0.00 o menos."},
            Caso{.nombre = "CancelarLaDivisionNoCambiaNada",
                 .accion = Accion::CancelarDivision,
                 .origen = "1",
                 .partes = 3,
                 .parte_de_linea = {1, 2, 3},
                 .mesas = {"1|ocupada|0|Ventana"},
                 .lineas = {"1|1|Café|2", "2|1|Coca|5", "3|1|Flan|3"}},
            Caso{.nombre = "CancelarLaEleccionNoCambiaNada",
                 .accion = Accion::CancelarEleccion,
                 .origen = "1",
                 .mesas = {"1|ocupada|0|Ventana"},
                 .lineas = {"1|1|Café|2", "2|1|Coca|5", "3|1|Flan|3"}})),
    [](const auto& info) {
        // The test name is the case name, an underscore, then the engine's name.
        return std::string(std::get<1>(info.param).nombre) + "_" + nombre_motor({std::get<0>(info.param), info.index});
    });

// What changes a split table after its split is stored, and before which
// payments.
enum class Cambio { Ninguno, Anular, Descuento };

// One split of table 1, with an optional void or discount change part way through, and the cents
// each part must charge.
struct CasoCobro {
    const char* nombre;
    // Product and price of each line on table 1.
    std::vector<std::pair<const char*, double>> lineas;
    // The table's discount in percent.
    int descuento = 0;
    int partes = 0;
    bool iguales = false;
    std::vector<int> parte_de_linea = {};
    std::vector<int> antes = {};  // parts paid before the change
    Cambio cambio = Cambio::Ninguno;
    int linea_anulada = 0;  // its position among the table's lines
    // The new discount in percent, used when cambio is Cambio::Descuento.
    int descuento_nuevo = 0;
    std::string rechazo = {};            // the void's refusal, when refused
    std::vector<int> despues = {};       // parts paid after it
    std::vector<long long> cobros = {};  // cents charged, in the order paid
    long long total = 0;                 // the table's total as shown, in cents
};

// GoogleTest prints a case by its name in failure messages.
void PrintTo(const CasoCobro& c, std::ostream* os) { *os << c.nombre; }

// A table split and paid part by part with a receipt printer on the
// loopback: every part's payment, stored sale, PDF ticket and printed
// ticket carry the same cents, and the parts add up to the table's total.
class CobroDividido : public MapaDeMesas, public ::testing::WithParamInterface<std::tuple<Motor, CasoCobro>> {
protected:
    CobroDividido() : MapaDeMesas(std::get<0>(GetParam())) {}

    void SetUp() override
    {
        VentanaVenta::SetUp();
        if (IsSkipped()) return;
        // Port 0 lets the system choose a free port, and serverPort then gives it to the
        // configuration.
        ASSERT_TRUE(impresora.listen(QHostAddress::LocalHost, 0));
        // Appending to the configuration sends the tickets to this loopback server as 32-column
        // receipts.
        std::ofstream(rutas.CONFIG_PATH, std::ios::app)
            << "impresora_tickets=tcp:127.0.0.1:" << impresora.serverPort() << "\nimpresora_columnas=32\n";
        const CasoCobro& c = std::get<1>(GetParam());
        // A product is created only once per name, so three Medialuna lines make one product.
        for (const auto& [producto, precio] : c.lineas)
            if (sql("SELECT 1 FROM productos WHERE nombre = ?", {std::string(producto)}).empty())
                crear_producto(producto, precio);
        // Table 1 gets the case's lines and discount.
        mesa("1", "ocupada", c.descuento, "", c.lineas);
    }

    // Pays the part and returns what each record of it says, in cents:
    // payment, sale, sum of its lines, PDF total, printed total.
    std::vector<long long> pagar(DialogoDividir* dialogo, int parte)
    {
        pagar_parte(dialogo, parte);
        // Only the newest sale, the one with the highest numero, is read, together with its
        // payment and the sum of its lines.
        const Filas venta =
            sql("SELECT v.total_centavos, CAST(round(p.monto * 100) AS INTEGER), "
                "(SELECT sum(importe_centavos) FROM ventas_lineas l WHERE l.numero = v.numero) "
                "FROM ventas v JOIN pagos p ON p.id = v.pago_id ORDER BY v.numero DESC");
        // With no sale an empty vector is returned, which fails the caller's size check.
        if (venta.empty()) return {};
        // The order is payment, sale total, then the sum of the lines.
        std::vector<long long> cifras{entero(venta[0][1]), entero(venta[0][0]), entero(venta[0][2])};
        const QString marca = QString("_Parte_%1_de_").arg(parte);
        // Each PDF ticket named for this part adds its total, so the five-figure check expects
        // exactly one such ticket per part.
        for (const QString& archivo : archivos_en(rutas.TICKETS_DIR)) {
            if (!archivo.contains(marca)) continue;
            const PdfLeido pdf = leer_pdf(ruta_archivo(rutas.TICKETS_DIR, archivo.toStdString()));
            const PaginaLeida& pagina = pdf.paginas.at(0);
            // Finds the word "TOTAL:" on the first page and reads the line at its baseline.
            cifras.push_back(centavos_del_texto(renglon(pagina, palabra(pagina, "TOTAL:").base), "TOTAL: $"));
        }
        // The bytes the printer received are decoded, and each printed line starting with "TOTAL"
        // adds its amount.
        const Impresion impreso = decodificar_escpos(recibir(impresora));
        for (const LineaImpresa& l : impreso.lineas)
            if (l.texto.rfind("TOTAL", 0) == 0) cifras.push_back(centavos_del_texto(l.texto, "$"));
        return cifras;
    }

    // Parses the number after the last occurrence of the marker. For example, "TOTAL: $3.38" with
    // marker "$" gives 338. A missing marker gives -1, which cannot equal a real charge.
    static long long centavos_del_texto(const std::string& texto, const std::string& antes)
    {
        const std::size_t desde = texto.rfind(antes);
        if (desde == std::string::npos) return -1;
        // llround rounds to the nearest cent, so a product such as 3.38 × 100 that falls just
        // short of 338 is not cut down to 337.
        return std::llround(std::stod(texto.substr(desde + antes.size())) * 100);
    }

    QTcpServer impresora;
};

TEST_P(CobroDividido, LasPartesSumanElTotalYCadaRegistroDiceLoMismo)
{
    const CasoCobro& c = std::get<1>(GetParam());
    DialogoDividir* dialogo = abrir_division("1");
    ASSERT_NE(dialogo, nullptr);
    dialogo->findChild<QSpinBox*>("spin_partes")->setValue(c.partes);
    dialogo->findChild<QRadioButton*>(c.iguales ? "rb_partes_iguales" : "rb_por_productos")->setChecked(true);
    for (std::size_t i = 0; i < c.parte_de_linea.size(); ++i)
        dialogo->findChild<QSpinBox*>(QString("parte_linea_%1").arg(i))->setValue(c.parte_de_linea[i]);
    QTest::mouseClick(dialogo->findChild<QPushButton*>("btn_guardar_division"), Qt::LeftButton);

    std::vector<long long> cobros;
    // Each part must give five equal figures. The first figure, the payment, is what the part
    // charged.
    auto pagar_todas = [&](const std::vector<int>& partes) {
        for (const int parte : partes) {
            const std::vector<long long> cifras = pagar(dialogo, parte);
            // On failure the last box's text is shown, since it usually says why the payment did
            // not go through.
            ASSERT_EQ(cifras.size(), 5u) << "parte " << parte << ": " << dialogos.ultima().texto.toStdString();
            EXPECT_EQ(cifras, std::vector<long long>(5, cifras[0])) << "parte " << parte;
            cobros.push_back(cifras[0]);
        }
    };
    pagar_todas(c.antes);
    if (c.cambio != Cambio::Ninguno) {
        // The dialog is closed before the change and opened again afterwards, so it shows the
        // table as it now stands.
        dialogo->close();
        if (c.cambio == Cambio::Anular) {
            // The line as the void dialog shows it.
            const LineaConComanda vista =
                lineas_con_comanda(rutas.DB_PATH, "1").at(static_cast<std::size_t>(c.linea_anulada));
            const std::optional<FalloAnulacion> error =
                anular_linea(rutas.DB_PATH, {"1", vista, "", "ana", std::nullopt, reloj.ahora()}, {});
            // A refused void returns a reason and an allowed one returns nothing. The two are
            // compared as text, with "" standing for no refusal.
            EXPECT_EQ(error ? error->motivo : "", c.rechazo);
        } else {
            // As the order screen's discount dialog stores it.
            sql(sql_mesas::DESCUENTO_MESA, {static_cast<long long>(c.descuento_nuevo), std::string("1")});
        }
        dialogo = abrir_division("1");
        ASSERT_NE(dialogo, nullptr);
    }
    // For DescuentoTrasCobrarUnaCuota, 100 in three shares charges 33.34 first. The 10 % discount
    // then leaves 90 − 33.34 = 56.66, so the other two parts charge 28.33 each.
    pagar_todas(c.despues);

    EXPECT_EQ(cobros, c.cobros);
    long long sumado = 0;
    for (const long long cobro : cobros) sumado += cobro;
    // The sum is the table's total after any change. For example,
    // AnularTrasCobrarUnaParteConDescuento gives 112 + 112 + 90 = 314.
    EXPECT_EQ(sumado, c.total);
    // The last part frees the table and closes the dialog.
    EXPECT_EQ(visible<DialogoDividir>("dialogo_dividir"), nullptr);
    EXPECT_EQ(sql("SELECT estado FROM mesas WHERE numero = '1'"), (Filas{{std::string("libre")}}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM divisiones_cuenta"), Filas{{0LL}});
}

// Three identical lines at 1.25. At 10 % the table shows $3.38. Across both orders part 3 charges
// 112 and parts 1 and 2 charge 113, so the cent falls by part, not by the order paid.
const std::vector<std::pair<const char*, double>> TRES_MEDIALUNAS{{"Medialuna", 1.25},
                                                                  {"Medialuna", 1.25},
                                                                  {"Medialuna", 1.25}};

// In AnularTrasCobrarUnaCuota, 6.25 in three shares charges 2.09 first. Voiding an Agua leaves
// 5.25 − 2.09 = 3.16, split 1.58 and 1.58. In AnularLoQueYaSeCobroEnCuotasSeRechaza, 2.50 is
// already paid, and voiding Flan would leave 2.00 on the table, so the void is refused and the
// split is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, CobroDividido,
    ::testing::Combine(
        ::testing::ValuesIn(MOTORES),
        ::testing::Values(
            // $3.38 for the table; each Medialuna alone would show $1.12.
            CasoCobro{.nombre = "MedialunasAlDiezPorUnaPorParteDeLaUltimaALaPrimera",
                      .lineas = TRES_MEDIALUNAS,
                      .descuento = 10,
                      .partes = 3,
                      .parte_de_linea = {1, 2, 3},
                      .despues = {3, 2, 1},
                      .cobros = {112, 113, 113},
                      .total = 338},
            CasoCobro{.nombre = "MedialunasAlDiezPorUnaPorParteEnOrden",
                      .lineas = TRES_MEDIALUNAS,
                      .descuento = 10,
                      .partes = 3,
                      .parte_de_linea = {1, 2, 3},
                      .despues = {1, 2, 3},
                      .cobros = {113, 113, 112},
                      .total = 338},
            CasoCobro{.nombre = "AnularUnaLineaDeUnaParte",
                      .lineas = {{"Agua", 1.0}, {"Flan", 3.0}, {"Medialuna", 1.25}},
                      .partes = 2,
                      .parte_de_linea = {1, 1, 2},
                      .cambio = Cambio::Anular,
                      .linea_anulada = 1,
                      .despues = {2, 1},
                      .cobros = {125, 100},
                      .total = 225},
            CasoCobro{.nombre = "AnularLaUnicaLineaDeUnaParteLaQuita",
                      .lineas = {{"Agua", 1.0}, {"Flan", 3.0}, {"Medialuna", 1.25}},
                      .partes = 3,
                      .parte_de_linea = {1, 2, 3},
                      .cambio = Cambio::Anular,
                      .linea_anulada = 1,
                      .despues = {1, 3},
                      .cobros = {100, 125},
                      .total = 225},
            CasoCobro{.nombre = "AnularTrasCobrarUnaParteConDescuento",
                      .lineas = {{"Medialuna", 1.25}, {"Agua", 1.0}, {"Flan", 3.0}, {"Medialuna", 1.25}},
                      .descuento = 10,
                      .partes = 3,
                      .parte_de_linea = {1, 2, 2, 3},
                      .antes = {3},
                      .cambio = Cambio::Anular,
                      .linea_anulada = 2,
                      .despues = {1, 2},
                      // After the void the table shows $2.02 (2.25 at 10 %):
                      // the two parts left charge exactly that.
                      .cobros = {112, 112, 90},
                      .total = 314},
            CasoCobro{.nombre = "DescuentoTrasDividirPorProductos",
                      .lineas = {{"Flan", 3.0}, {"Agua", 1.0}},
                      .partes = 2,
                      .parte_de_linea = {1, 2},
                      .cambio = Cambio::Descuento,
                      .descuento_nuevo = 10,
                      .despues = {1, 2},
                      .cobros = {270, 90},
                      .total = 360},
            CasoCobro{.nombre = "AnularEnPartesIguales",
                      .lineas = {{"Flan", 3.0}, {"Agua", 1.0}, {"Agua", 1.0}},
                      .partes = 2,
                      .iguales = true,
                      .cambio = Cambio::Anular,
                      .linea_anulada = 0,
                      .despues = {2, 1},
                      .cobros = {100, 100},
                      .total = 200},
            CasoCobro{.nombre = "AnularTrasCobrarUnaCuota",
                      .lineas = {{"Flan", 3.0}, {"Agua", 1.0}, {"Agua", 1.0}, {"Medialuna", 1.25}},
                      .partes = 3,
                      .iguales = true,
                      .antes = {1},
                      .cambio = Cambio::Anular,
                      .linea_anulada = 1,
                      .despues = {3, 2},
                      .cobros = {209, 158, 158},
                      .total = 525},
            CasoCobro{.nombre = "AnularLoQueYaSeCobroEnCuotasSeRechaza",
                      .lineas = {{"Flan", 3.0}, {"Agua", 1.0}, {"Agua", 1.0}},
                      .partes = 2,
                      .iguales = true,
                      .antes = {1},
                      .cambio = Cambio::Anular,
                      .linea_anulada = 0,
                      .rechazo = "La cuenta de la mesa 1 está dividida en partes iguales y lo ya cobrado ($2.50) "
                                 "superaría el total que quedaría en la mesa ($2.00). No se puede anular la línea.",
                      .despues = {2},
                      .cobros = {250, 250},
                      .total = 500},
            CasoCobro{.nombre = "DescuentoTrasCobrarUnaCuota",
                      .lineas = {{"Vino", 100.0}},
                      .partes = 3,
                      .iguales = true,
                      .antes = {1},
                      .cambio = Cambio::Descuento,
                      .descuento_nuevo = 10,
                      .despues = {2, 3},
                      .cobros = {3334, 2833, 2833},
                      .total = 9000})),
    [](const auto& info) {
        // The test name is the case name, an underscore, then the engine's name.
        return std::string(std::get<1>(info.param).nombre) + "_" + nombre_motor({std::get<0>(info.param), info.index});
    });

// The boxes that put each line in a part, as assistive technology reads
// them: the table's cell names the box and its value, and Tab reaches
// every box in row order.
class DivisionAccesible : public MapaDeMesas {
protected:
    // These tests run only on SQLite.
    DivisionAccesible() : MapaDeMesas(Motor::Sqlite) {}

    void SetUp() override
    {
        VentanaVenta::SetUp();
        crear_producto("Café", 2.0);
        crear_producto("Flan", 3.0);
        mesa("1", "ocupada", 0, "", {{"Café", 2.0}, {"Flan", 3.0}});
    }
};

TEST_F(DivisionAccesible, CadaParteSeLeeEnSuCeldaYSeAlcanzaConTab)
{
    DialogoDividir* dialogo = abrir_division("1");
    ASSERT_NE(dialogo, nullptr);
    auto* tabla = dialogo->findChild<QTableWidget*>("tabla_lineas");
    // The table's accessibility interface gives each cell's name as assistive technology reads it.
    // Column 2 holds the part boxes.
    QAccessibleTableInterface* celdas = interfaz(tabla)->tableInterface();
    ASSERT_NE(celdas, nullptr);
    auto nombre_de = [&](int fila) { return celdas->cellAt(fila, 2)->text(QAccessible::Name); };
    EXPECT_EQ(nombre_de(0), "Parte de Café, $2.00: parte 1");
    // Changing a box's value must change the name its cell reports.
    dialogo->findChild<QSpinBox*>("parte_linea_1")->setValue(2);
    EXPECT_EQ(nombre_de(1), "Parte de Flan, $3.00: parte 2");

    // The dialog must be the active window before focus and Tab can be checked.
    dialogo->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialogo));
    auto con_foco = [dialogo] { return dialogo->focusWidget() ? dialogo->focusWidget()->objectName() : QString(); };
    tabla->setFocus();
    // Tab from the table lands on the first row's box, then moves to the next row's box.
    QTest::keyClick(tabla, Qt::Key_Tab);
    EXPECT_EQ(con_foco(), "parte_linea_0");
    QTest::keyClick(dialogo->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(con_foco(), "parte_linea_1");
    // The arrow keys over the table take the keys into the row's box too.
    tabla->setFocus();
    tabla->setCurrentCell(0, 2);
    EXPECT_EQ(con_foco(), "parte_linea_0");
}

}  // namespace
