// Two program instances on one database file: the same table served from
// two terminals, and two processes selling and parking orders at once.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "soporte/entorno.h"
#include "soporte/robustez.h"
#include "ui/login.h"
#include "ui/usuario.h"

namespace {

// One program instance: its own boxes, clock and order screen, on the
// shared base folder.
template <class D>
struct Terminal {
    explicit Terminal(const Rutas& rutas, D d = D()) : dialogos(std::move(d)), entorno{rutas, reloj, dialogos, abridor}
    {
        ventana = std::make_unique<UsuarioWindow>(entorno);
        ventana->show();
    }

    // Finalises the order on screen in cash, answering yes; only for an
    // order that reaches the payment dialog.
    void cobrar()
    {
        pagar_en_efectivo();
        ventana->finalize_order();
    }

    void pagar_en_efectivo()
    {
        QTimer::singleShot(0, ventana.get(), [this] {
            auto* d = ventana->findChild<QDialog*>("dialogo_pago");
            if (!d || !d->isVisible()) return pagar_en_efectivo();
            d->findChild<QPushButton*>("btn_efectivo")->click();
        });
    }

    RelojFijo reloj;
    D dialogos;
    AbridorPrueba abridor;
    Entorno entorno;
    std::unique_ptr<UsuarioWindow> ventana;
};

// In this process: boxes recorded and questions answered from the queue.
struct DialogosSi : DialogosPrueba {
    bool pregunta(QWidget* w, const QString& titulo, const QString& texto) override
    {
        respuestas = {true};
        return DialogosPrueba::pregunta(w, titulo, texto);
    }
};

const QString CAMBIO_EN_OTRA =
    "Ocurrió un error al finalizar el pedido:\n\nEl pedido de la mesa 5 cambió en otra terminal. Vuelva a abrir la "
    "mesa desde el mapa.";

class DosTerminales : public BaseTemporal {
protected:
    void SetUp() override
    {
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Café', 2, 1), ('Flan', 3, 1)");
        sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('5', 0, 0, 'Patio', 'ocupada')");
        sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Café', 2.0)");
    }

    Filas guardadas() { return sql("SELECT mesa, producto, precio FROM pedidos_mesa ORDER BY id"); }
    Filas pagos() { return sql("SELECT monto FROM pagos ORDER BY id"); }
    Filas ventas() { return sql("SELECT nombre, ventas FROM productos ORDER BY id"); }

    Terminal<DialogosSi> x{rutas};
    Terminal<DialogosSi> y{rutas};
};

// Lines parked from the other terminal after this one loaded the table
// would be deleted by this one's sale without being charged.
TEST_F(DosTerminales, LineasQueOtraTerminalGuardoNoSeBorranSinCobrar)
{
    ASSERT_TRUE(x.ventana->seleccionar_mesa("5", nullptr));
    ASSERT_TRUE(y.ventana->seleccionar_mesa("5", nullptr));
    y.ventana->add_to_order("Flan", 3.0);
    y.ventana->ocupar_mesa_callback();
    ASSERT_EQ(y.dialogos.ultima().titulo, "Mesa Ocupada");

    x.cobrar();
    EXPECT_EQ(x.dialogos.ultima().titulo, "Error");
    EXPECT_EQ(x.dialogos.ultima().texto, CAMBIO_EN_OTRA);
    EXPECT_TRUE(pagos().empty());
    EXPECT_EQ(guardadas(), (Filas{{5LL, std::string("Café"), 2.0}, {5LL, std::string("Flan"), 3.0}}));
    EXPECT_EQ(x.ventana->order_items.size(), 1u);
    EXPECT_EQ(x.ventana->mesa_actual, "5");

    ASSERT_TRUE(x.ventana->seleccionar_mesa("5", nullptr));
    x.cobrar();
    EXPECT_EQ(x.dialogos.ultima().texto, "Venta registrada como Efectivo.");
    EXPECT_EQ(pagos(), Filas{{5.0}});
    EXPECT_TRUE(guardadas().empty());
    EXPECT_EQ(ventas(), (Filas{{std::string("Café"), 1LL}, {std::string("Flan"), 1LL}}));
}

// A table charged at the other terminal is not charged again from a screen
// that still shows its order.
TEST_F(DosTerminales, UnaMesaYaCobradaEnOtraTerminalNoSeCobraDosVeces)
{
    ASSERT_TRUE(x.ventana->seleccionar_mesa("5", nullptr));
    ASSERT_TRUE(y.ventana->seleccionar_mesa("5", nullptr));
    y.cobrar();
    ASSERT_EQ(y.dialogos.ultima().texto, "Venta registrada como Efectivo.");

    x.cobrar();
    EXPECT_EQ(x.dialogos.ultima().texto, CAMBIO_EN_OTRA);
    EXPECT_EQ(pagos(), Filas{{2.0}});
    EXPECT_EQ(ventas(), (Filas{{std::string("Café"), 1LL}, {std::string("Flan"), 0LL}}));

    x.dialogos.cajas.clear();
    ASSERT_TRUE(x.ventana->seleccionar_mesa("5", nullptr));
    x.ventana->finalize_order();
    ASSERT_EQ(x.dialogos.cajas.size(), 1u);
    EXPECT_EQ(x.dialogos.ultima().texto, "No hay productos en el pedido.");
}

// In a child process: every box written to the instance's log, every
// question answered yes.
class DialogosRegistro : public Dialogos {
public:
    explicit DialogosRegistro(std::ostream* log = nullptr) : log_(log) {}
    void informacion(QWidget*, const QString& t, const QString& x) override { anotar(t, x); }
    void advertencia(QWidget*, const QString& t, const QString& x) override { anotar(t, x); }
    void error(QWidget*, const QString& t, const QString& x) override { anotar(t, x); }
    bool pregunta(QWidget*, const QString&, const QString&) override { return true; }
    std::optional<QString> pedir_texto(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> pedir_contrasena(QWidget*, const QString&, const QString&) override { return std::nullopt; }

private:
    void anotar(const QString& titulo, const QString& texto)
    {
        *log_ << "caja\t" << titulo.toStdString() << '\t' << QString(texto).replace('\n', "\\n").toStdString()
              << std::endl;
    }

    std::ostream* log_;
};

constexpr int MESAS = 3;
constexpr int RONDAS = 40;

// Walk-in sales are of A at 1000 or more; table lines are of B at a
// quarter multiple below 100, each price used once.
double precio_a(int instancia, int ronda) { return 1000.0 * (instancia + 1) + ronda; }
double precio_b(int instancia, int ronda) { return 0.25 * (1 + instancia + 2 * ronda); }

double suma(const std::vector<LineaPedido>& lineas)
{
    double total = 0.0;
    for (const LineaPedido& l : lineas) total += l.price;
    return total;
}

// What a waiter at one instance does, round after round: a walk-in sale,
// a line parked on a table, and every other round a table charged. What
// fails is tried again, as a waiter would, after reopening the table.
void atender(const Rutas& rutas, int instancia)
{
    std::ofstream log(rutas.BASE_DIR + "/instancia_" + std::to_string(instancia) + ".log");
    Terminal<DialogosRegistro> t(rutas, DialogosRegistro(&log));
    t.reloj.fijar("2026-03-14 21:05:0" + std::to_string(instancia));
    UsuarioWindow& w = *t.ventana;
    for (int r = 0; r < RONDAS; ++r) {
        w.add_to_order("A", precio_a(instancia, r));
        w.entry_cliente->setText("Cliente " + QString::number(instancia));
        for (int intento = 0; intento < 5 && !w.order_items.empty(); ++intento) {
            t.cobrar();
            if (w.order_items.empty()) log << "cobrada\t" << precio_a(instancia, r) << std::endl;
        }
        w.reset_order();

        const QString mesa = QString::number(r % MESAS + 1);
        if (w.seleccionar_mesa(mesa, nullptr)) {
            w.add_to_order("B", precio_b(instancia, r));
            for (int intento = 0; intento < 5 && w.mesa_actual; ++intento) {
                w.ocupar_mesa_callback();
                if (!w.mesa_actual)
                    log << "guardada\t" << mesa.toStdString() << '\t' << precio_b(instancia, r) << std::endl;
            }
        }
        w.reset_order();
        w.mesa_actual.reset();

        if (r % 2 == 0) continue;
        const QString otra = QString::number((r + 1) % MESAS + 1);
        for (int intento = 0; intento < 5; ++intento) {
            if (!w.seleccionar_mesa(otra, nullptr)) continue;
            if (w.order_items.empty()) break;  // the other instance charged it
            const double total = suma(w.order_items);
            t.cobrar();
            if (w.order_items.empty()) {
                log << "cobrada\t" << total << std::endl;
                break;
            }
        }
        w.reset_order();
        w.mesa_actual.reset();
    }
    log << "fin" << std::endl;
}

struct Bitacora {
    std::vector<double> cobradas;
    std::multimap<std::string, double> guardadas;            // table, price
    std::vector<std::pair<std::string, std::string>> cajas;  // title, text
    bool terminada = false;
};

Bitacora leer_bitacora(const std::string& ruta)
{
    Bitacora b;
    std::ifstream f(ruta);
    for (std::string linea; std::getline(f, linea);) {
        std::istringstream campos(linea);
        std::string tipo, a, c;
        std::getline(campos, tipo, '\t');
        std::getline(campos, a, '\t');
        std::getline(campos, c);
        if (tipo == "cobrada") b.cobradas.push_back(std::stod(a));
        if (tipo == "guardada") b.guardadas.emplace(a, std::stod(c));
        if (tipo == "caja") b.cajas.emplace_back(a, c);
        if (tipo == "fin") b.terminada = true;
    }
    return b;
}

class DosProcesos : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('A', 1, 1), ('B', 1, 1)");
        for (int m = 1; m <= MESAS; ++m)
            sql("INSERT INTO mesas (numero, pos_x, pos_y, sector) VALUES (?, 0, 0, 'Patio')", {std::to_string(m)});
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, DosProcesos, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

// Two processes sell and park orders on the same tables at once. Every
// sale a waiter was told about is there once, every parked line is either
// still on its table or charged once, and every failure was told.
TEST_P(DosProcesos, VentasYMesasALaVezNoPierdenNiDuplicanNada)
{
    int hijos[2];
    for (int i = 0; i < 2; ++i)
        hijos[i] = lanzar_hijo([this, i] {
            ::alarm(60);  // a child that hangs dies and fails the test
            atender(rutas, i);
        });
    for (int i = 0; i < 2; ++i) {
        const int estado = esperar_hijo(hijos[i]);
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "instancia " << i << ": estado " << estado;
    }

    std::vector<double> cobradas;
    std::multimap<std::string, double> parqueadas;
    int conflictos = 0;
    for (int i = 0; i < 2; ++i) {
        const Bitacora b = leer_bitacora(rutas.BASE_DIR + "/instancia_" + std::to_string(i) + ".log");
        EXPECT_TRUE(b.terminada) << "instancia " << i;
        cobradas.insert(cobradas.end(), b.cobradas.begin(), b.cobradas.end());
        parqueadas.insert(b.guardadas.begin(), b.guardadas.end());
        for (const auto& [titulo, texto] : b.cajas) {
            if (titulo != "Error") continue;
            EXPECT_TRUE(texto.rfind("Ocurrió un error al finalizar el pedido:\\n\\n", 0) == 0
                        || texto.rfind("No se pudo ocupar la mesa ", 0) == 0
                        || texto.rfind("No se pudo cargar la mesa ", 0) == 0)
                << texto;
            conflictos += texto.find("cambió en otra terminal") != std::string::npos;
        }
    }
    RecordProperty("cobradas", static_cast<int>(cobradas.size()));
    RecordProperty("conflictos", conflictos);

    // Every sale told is there exactly once.
    std::vector<double> montos;
    for (const Fila& f : sql("SELECT monto FROM pagos")) montos.push_back(real(f[0]));
    std::sort(montos.begin(), montos.end());
    std::sort(cobradas.begin(), cobradas.end());
    EXPECT_EQ(montos, cobradas);

    // Every parked line is still on its table or was charged once.
    double parqueado = 0.0, guardado = 0.0, cobrado_en_mesas = 0.0;
    for (const auto& [mesa, precio] : parqueadas) parqueado += precio;
    const Filas lineas = sql("SELECT mesa, producto, precio FROM pedidos_mesa");
    for (const Fila& f : lineas) {
        guardado += real(f[2]);
        const auto [desde, hasta] = parqueadas.equal_range(texto(f[0]));
        EXPECT_TRUE(std::any_of(desde, hasta, [&](const auto& p) { return p.second == real(f[2]); }))
            << "línea de " << real(f[2]) << " en la mesa " << texto(f[0]) << " que nadie guardó ahí";
    }
    for (double monto : cobradas)
        if (monto < 1000) cobrado_en_mesas += monto;
    EXPECT_EQ(parqueado, guardado + cobrado_en_mesas);

    // Every counter equals the lines sold.
    const long long ventas_a = std::count_if(cobradas.begin(), cobradas.end(), [](double m) { return m >= 1000; });
    const long long ventas_b = static_cast<long long>(parqueadas.size() - lineas.size());
    EXPECT_EQ(sql("SELECT ventas FROM productos ORDER BY nombre"), (Filas{{ventas_a}, {ventas_b}}));

    // A free table holds no lines, an occupied one holds some.
    for (const Fila& f : sql("SELECT m.numero, m.estado, COUNT(p.id) FROM mesas m "
                             "LEFT JOIN pedidos_mesa p ON p.mesa = m.numero GROUP BY m.numero, m.estado"))
        EXPECT_EQ(texto(f[1]) == "ocupada", entero(f[2]) > 0) << "mesa " << texto(f[0]) << " " << texto(f[1]);
    if (motor == Motor::Sqlite) {
        EXPECT_EQ(sql("PRAGMA integrity_check"), Filas{{std::string("ok")}});
    }
}

// Two instances started at the same moment on a folder without a
// database: each one sets up the file and finds no accounts; both start,
// and the accounts exist once.
class PrimerArranqueDoble : public CarpetaTemporal {};

TEST_F(PrimerArranqueDoble, AmbasArrancanYHayDosCuentas)
{
    auto arrancar = [this] { return inicializar_sistema(rutas); };
    auto primera = std::async(std::launch::async, arrancar);
    auto segunda = std::async(std::launch::async, arrancar);
    EXPECT_EQ(primera.get(), rutas.DB_PATH);
    EXPECT_EQ(segunda.get(), rutas.DB_PATH);
    Conexion c(rutas.DB_PATH);
    EXPECT_EQ(c.ejecutar("SELECT usuario, rol FROM usuarios ORDER BY id"),
              (Filas{{std::string("admin"), std::string("admin")}, {std::string("usuario"), std::string("usuario")}}));
}

}  // namespace
