// A process killed in the middle of a sale or of parking an order on a
// table: the file holds the whole operation or none of it, and the program
// starts normally on it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "app/inicio.h"
#include "soporte/entorno.h"
#include "soporte/robustez.h"
#include "store/venta/venta_datos.h"
#include "ui/usuario.h"

namespace {

class Interrupcion : public BaseTemporal {
protected:
    // Tables "1" to "n" occupied, table i with the lines A at i and B at
    // 0.5, so its sale is the only payment of i + 0.5. An account exists
    // already, so no start hashes a password.
    void SetUp() override
    {
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('admin', '1234', 'admin')");
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('A', 1, 1), ('B', 0.5, 1)");
    }

    void mesas_ocupadas(int n)
    {
        mesas = n;
        for (int i = 1; i <= n; ++i) {
            const std::string numero = std::to_string(i);
            sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES (?, 0, 0, 'Patio', 'ocupada')",
                {numero});
            sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, 'A', ?), (?, 'B', 0.5)",
                {numero, static_cast<double>(i), numero});
        }
    }

    // What finalising a table's order from the map does to the file: the
    // stored lines loaded as locked lines, then the sale in one go.
    Resultado cobrar_mesa(const std::string& numero)
    {
        std::vector<LineaPedido> lineas;
        for (const Fila& f : sql("SELECT producto, precio FROM pedidos_mesa WHERE mesa = ? ORDER BY id", {numero}))
            lineas.push_back({texto(f[0]), real(f[1]), true});
        return registrar_venta(rutas.DB_PATH, armar_venta(lineas, 0, "Efectivo", reloj.ahora(), numero));
    }

    // Every table still occupied, in order.
    void cobrar_todas()
    {
        for (const Fila& f : sql("SELECT numero FROM mesas WHERE estado = 'ocupada' ORDER BY id"))
            cobrar_mesa(texto(f[0]));
    }

    // The program's start is the first to open the file after the kill.
    void arrancar()
    {
        dialogos.cajas.clear();
        Arranque a(entorno);
        EXPECT_TRUE(a.iniciar());
        EXPECT_TRUE(dialogos.cajas.empty());
    }

    // Each table's sale is there whole or not at all. Returns the sales.
    int ventas_enteras()
    {
        EXPECT_EQ(sql("PRAGMA integrity_check"), Filas{{std::string("ok")}});
        int cobradas = 0;
        for (int i = 1; i <= mesas; ++i) {
            const std::string numero = std::to_string(i);
            const std::string estado = texto(sql("SELECT estado FROM mesas WHERE numero = ?", {numero}).at(0).at(0));
            const long long lineas = entero(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE mesa = ?", {numero})[0][0]);
            const long long pagos = entero(sql("SELECT COUNT(*) FROM pagos WHERE monto = ?", {i + 0.5})[0][0]);
            const bool cobrada = estado == "libre" && lineas == 0 && pagos == 1;
            EXPECT_TRUE(cobrada || (estado == "ocupada" && lineas == 2 && pagos == 0))
                << "mesa " << i << ": " << estado << ", " << lineas << " líneas, " << pagos << " pagos";
            cobradas += cobrada;
        }
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{static_cast<long long>(cobradas)}});
        EXPECT_EQ(sql("SELECT SUM(ventas) FROM productos"), Filas{{2LL * cobradas}});
        return cobradas;
    }

    int mesas = 0;
};

struct PuntoDeCorte {
    const char* nombre;
    const char* tabla;  // nullptr: at the commit
    int cambio;
};

void PrintTo(const PuntoDeCorte& p, std::ostream* os) { *os << p.nombre; }

class CorteEnUnaVenta : public Interrupcion, public ::testing::WithParamInterface<PuntoDeCorte> {};

TEST_P(CorteEnUnaVenta, NoQuedaNadaYElReintentoLaRegistraUnaVez)
{
    mesas_ocupadas(2);
    const int estado = en_proceso_hijo([this] {
        if (GetParam().tabla)
            morir_en_cambio(GetParam().tabla, GetParam().cambio);
        else
            morir_al_confirmar();
        cobrar_mesa("1");
    });
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;

    arrancar();
    EXPECT_EQ(ventas_enteras(), 0);

    EXPECT_TRUE(cobrar_mesa("1").ok);
    EXPECT_EQ(ventas_enteras(), 1);
}

INSTANTIATE_TEST_SUITE_P(Puntos, CorteEnUnaVenta,
                         ::testing::Values(PuntoDeCorte{"TrasElPago", "pagos", 1},
                                           PuntoDeCorte{"TrasElPrimerContador", "productos", 1},
                                           PuntoDeCorte{"TrasElUltimoContador", "productos", 2},
                                           PuntoDeCorte{"TrasBorrarLasLineas", "pedidos_mesa", 2},
                                           PuntoDeCorte{"TrasLiberarLaMesa", "mesas", 1},
                                           PuntoDeCorte{"AlConfirmar", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Killed at random moments while it charges table after table, also while
// SQLite is writing the file: after each kill every sale is whole or
// absent, and the next process goes on from there.
TEST_F(Interrupcion, MuertesAlAzarNoDejanVentasAMedias)
{
    mesas_ocupadas(40);
    std::mt19937 azar(20260314);
    std::uniform_int_distribution<int> espera_us(500, 25000);
    int muertes = 0;
    int cobradas = 0;
    while (cobradas < mesas && muertes < 15) {
        const int pid = lanzar_hijo([this] { cobrar_todas(); });
        std::this_thread::sleep_for(std::chrono::microseconds(espera_us(azar)));
        ::kill(pid, SIGKILL);
        const int estado = esperar_hijo(pid);
        muertes += WIFSIGNALED(estado);
        arrancar();
        const int ahora = ventas_enteras();
        EXPECT_GE(ahora, cobradas);
        cobradas = ahora;
    }
    RecordProperty("muertes", muertes);
    RecordProperty("cobradas", cobradas);
    EXPECT_GE(muertes, 5);
}

class CorteAlOcuparMesa : public Interrupcion, public ::testing::WithParamInterface<PuntoDeCorte> {
protected:
    // Table 1 selected on the order screen with two new lines, then parked.
    void ocupar(const std::function<void()>& antes_de_ocupar)
    {
        UsuarioWindow pedidos(entorno);
        ASSERT_TRUE(pedidos.seleccionar_mesa("1", nullptr));
        pedidos.add_to_order("A", 1.0);
        pedidos.add_to_order("B", 0.5);
        antes_de_ocupar();
        pedidos.ocupar_mesa_callback();
    }

    Filas mesa_1()
    {
        return sql(
            "SELECT m.estado, p.producto, p.precio FROM mesas m LEFT JOIN pedidos_mesa p ON p.mesa = m.numero "
            "WHERE m.numero = '1' ORDER BY p.id");
    }
};

TEST_P(CorteAlOcuparMesa, NoQuedaNadaYElReintentoLaOcupaUnaVez)
{
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector) VALUES ('1', 0, 0, 'Patio')");
    const int estado = en_proceso_hijo([this] {
        ocupar([] {
            if (GetParam().tabla)
                morir_en_cambio(GetParam().tabla, GetParam().cambio);
            else
                morir_al_confirmar();
        });
    });
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;

    arrancar();
    EXPECT_EQ(sql("PRAGMA integrity_check"), Filas{{std::string("ok")}});
    EXPECT_EQ(mesa_1(), (Filas{{std::string("libre"), {}, {}}}));

    ocupar([] {});
    EXPECT_EQ(dialogos.ultima().titulo, "Mesa Ocupada");
    EXPECT_EQ(mesa_1(), (Filas{{std::string("ocupada"), std::string("A"), 1.0},
                               {std::string("ocupada"), std::string("B"), 0.5}}));
}

INSTANTIATE_TEST_SUITE_P(Puntos, CorteAlOcuparMesa,
                         ::testing::Values(PuntoDeCorte{"TrasMarcarLaMesa", "mesas", 1},
                                           PuntoDeCorte{"TrasLaPrimeraLinea", "pedidos_mesa", 1},
                                           PuntoDeCorte{"TrasLaUltimaLinea", "pedidos_mesa", 2},
                                           PuntoDeCorte{"AlConfirmar", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
