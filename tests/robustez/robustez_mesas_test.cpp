// Moving and joining tables under a process killed (on a server: a
// connection lost) at every statement, and a move racing a sale of the same
// table from another process, on both engines.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "app/inicio.h"
#include "soporte/entorno.h"
#include "soporte/robustez.h"
#include "store/mesas/dividir_datos.h"
#include "store/mesas/mover_mesas_datos.h"
#include "store/venta/venta_datos.h"

namespace {

class MesasInterrumpidas : public BaseTemporal {
protected:
    explicit MesasInterrumpidas(Motor motor = Motor::Sqlite) : BaseTemporal(motor) {}

    // An account exists already, so no start hashes a password.
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('admin', '1234', 'admin')");
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('A', 1, 1), ('B', 0.5, 1), ('C', 2, 1)");
    }

    void mesa(const std::string& numero, const std::string& estado)
    {
        sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES (?, 0, 0, 'Patio', ?)", {numero, estado});
    }

    void lineas(const std::string& numero, const char* producto, double precio)
    {
        sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?), (?, 'B', 0.5)",
            {numero, std::string(producto), precio, numero});
    }

    CuentaMesa cuenta(const std::string& numero) { return leer_cuenta_mesa(rutas.DB_PATH, numero).value(); }

    // Every row the operations touch.
    Filas foto()
    {
        Filas f;
        for (const char* consulta : {"SELECT numero, estado, descuento, observacion FROM mesas ORDER BY numero",
                                     "SELECT id, mesa, producto, precio FROM pedidos_mesa ORDER BY id",
                                     "SELECT linea_id, parte FROM partes_cuenta ORDER BY linea_id",
                                     "SELECT mesa, parte, total_centavos FROM divisiones_cuenta ORDER BY mesa, parte",
                                     "SELECT id, monto FROM pagos ORDER BY id"})
            for (const Fila& fila : sql(consulta)) f.push_back(fila);
        return f;
    }

    // The program's start is the first to open the database after the cut.
    void arrancar()
    {
        Arranque a(entorno);
        EXPECT_TRUE(a.iniciar());
        if (motor == Motor::Sqlite) {
            EXPECT_EQ(sql("PRAGMA integrity_check"), Filas{{std::string("ok")}});
        }
    }
};

struct PuntoDeCorte {
    const char* nombre;
    bool unir;
    const char* tabla;  // nullptr: at the commit
    int cambio;
};

void PrintTo(const PuntoDeCorte& p, std::ostream* os) { *os << p.nombre; }

class CorteAlMoverOUnir : public MesasInterrumpidas,
                          public ::testing::WithParamInterface<std::tuple<Motor, PuntoDeCorte>> {
protected:
    CorteAlMoverOUnir() : MesasInterrumpidas(std::get<0>(GetParam())) {}

    const PuntoDeCorte& punto() const { return std::get<1>(GetParam()); }

    // Runs the operation cut at the point. On SQLite its own hooks kill a
    // child process there; a server ends the connection there from a
    // trigger, counting the changes in a sequence, which no rollback undoes.
    void cortar(const std::function<Resultado()>& operar)
    {
        if (motor == Motor::Sqlite) {
            const int estado = en_proceso_hijo([&] {
                if (punto().tabla)
                    morir_en_cambio(punto().tabla, punto().cambio);
                else
                    morir_al_confirmar();
                operar();
            });
            ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;
            return;
        }
        sql("CREATE SEQUENCE cambios_vistos");
        sql("CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF nextval('cambios_vistos') = "
            + std::to_string(punto().tabla ? punto().cambio : 1)
            + " THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NULL; END $$");
        if (punto().tabla)
            sql(std::string("CREATE TRIGGER cortar AFTER INSERT OR UPDATE OR DELETE ON ") + punto().tabla
                + " FOR EACH ROW EXECUTE FUNCTION cortar()");
        else
            sql("CREATE CONSTRAINT TRIGGER cortar AFTER INSERT OR UPDATE OR DELETE ON mesas "
                "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION cortar()");
        Resultado r;
        salida_de([&] { r = operar(); });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error,
                  "No se pudo conectar con el servidor de datos:\nterminating connection due to administrator command")
            << "the cut was never reached";
        sql("DROP FUNCTION cortar CASCADE");
        sql("DROP SEQUENCE cambios_vistos");
    }
};

// Table 1 (split in two parts) moves to the free table 2 or joins table 3:
// cut at any change, its lines are all on table 1 as before, never on
// both or neither, and the retry moves them once.
TEST_P(CorteAlMoverOUnir, LasLineasQuedanEnUnaMesaYElReintentoLasPasa)
{
    mesa("1", "ocupada");
    mesa("2", "libre");
    mesa("3", "ocupada");
    lineas("1", "A", 1.0);
    lineas("3", "C", 2.0);
    const CuentaMesa vista_1 = cuenta("1");
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "1", vista_1, 2, false, {1, 2}).ok);
    const CuentaMesa dividida = cuenta("1");
    const CuentaMesa vista_3 = cuenta("3");
    const bool unir = punto().unir;
    const std::string destino = unir ? "3" : "2";
    auto operar = [&] {
        return unir ? unir_mesas(rutas.DB_PATH, "1", dividida, "3", vista_3, 0)
                    : mover_mesa(rutas.DB_PATH, "1", dividida, "2");
    };
    const Filas antes = foto();

    cortar(operar);
    if (HasFatalFailure()) return;

    arrancar();
    EXPECT_EQ(foto(), antes);

    ASSERT_TRUE(operar().ok);
    EXPECT_EQ(sql("SELECT id FROM pedidos_mesa WHERE mesa = ? ORDER BY id", {destino}).size(), unir ? 4u : 2u);
    EXPECT_EQ(sql("SELECT estado FROM mesas ORDER BY numero"),
              (Filas{{std::string("libre")}, {std::string(unir ? "libre" : "ocupada")}, {std::string("ocupada")}}));
    EXPECT_TRUE(sql("SELECT 1 FROM pedidos_mesa WHERE mesa = '1'").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Puntos, CorteAlMoverOUnir,
    ::testing::Combine(::testing::ValuesIn(MOTORES),
                       ::testing::Values(PuntoDeCorte{"MoverTrasLaPrimeraLinea", false, "pedidos_mesa", 1},
                                         PuntoDeCorte{"MoverTrasLaUltimaLinea", false, "pedidos_mesa", 2},
                                         PuntoDeCorte{"MoverTrasPasarLaDivision", false, "divisiones_cuenta", 2},
                                         PuntoDeCorte{"MoverTrasOcuparElDestino", false, "mesas", 1},
                                         PuntoDeCorte{"MoverTrasLiberarElOrigen", false, "mesas", 2},
                                         PuntoDeCorte{"MoverAlConfirmar", false, nullptr, 0},
                                         PuntoDeCorte{"UnirTrasOlvidarLasPartes", true, "partes_cuenta", 1},
                                         PuntoDeCorte{"UnirTrasOlvidarLaDivision", true, "divisiones_cuenta", 1},
                                         PuntoDeCorte{"UnirTrasLaPrimeraLinea", true, "pedidos_mesa", 1},
                                         PuntoDeCorte{"UnirTrasLaUltimaLinea", true, "pedidos_mesa", 2},
                                         PuntoDeCorte{"UnirTrasElDestino", true, "mesas", 1},
                                         PuntoDeCorte{"UnirTrasLiberarElOrigen", true, "mesas", 2},
                                         PuntoDeCorte{"UnirAlConfirmar", true, nullptr, 0})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).nombre) + "_" + nombre_motor({std::get<0>(info.param), info.index});
    });

constexpr int RONDAS = 30;

class DosTerminales : public EnCadaMotor<MesasInterrumpidas> {};

INSTANTIATE_TEST_SUITE_P(Motores, DosTerminales, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

// Two terminals have table A{r} on screen; one moves it to B{r} while the
// other charges it, round after round, in two processes at once. Each round
// exactly one of them succeeds, nothing is charged twice and no line is
// lost.
TEST_P(DosTerminales, MoverYCobrarLaMismaMesaALaVez)
{
    std::vector<CuentaMesa> vistas;
    std::vector<std::vector<LineaPedido>> en_pantalla;
    for (int r = 0; r < RONDAS; ++r) {
        const std::string a = "A" + std::to_string(r);
        mesa(a, "ocupada");
        mesa("B" + std::to_string(r), "libre");
        lineas(a, "A", 1.0 + r);
        vistas.push_back(cuenta(a));
        en_pantalla.emplace_back();
        for (const LineaMesa& l : vistas.back().lineas) en_pantalla.back().push_back({l.producto, l.precio, true});
    }

    // Both children start when the parent closes the pipe, so neither is
    // done before the other has begun.
    int salida[2];
    ASSERT_EQ(::pipe(salida), 0);
    auto esperar_largada = [&] {
        ::close(salida[1]);
        char c;
        while (::read(salida[0], &c, 1) > 0) {
        }
    };
    // SQLite's busy wait backs off in sleeps, so a process that just wrote
    // would take the lock again and again: a pause lets the other one in.
    auto respirar = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
    const std::string registro = rutas.BASE_DIR + "/exitos.log";
    auto mover = [&] {
        esperar_largada();
        std::ofstream log(registro + ".mover");
        for (int r = 0; r < RONDAS; ++r) {
            const std::string n = std::to_string(r);
            if (mover_mesa(rutas.DB_PATH, "A" + n, vistas[r], "B" + n).ok) log << r << std::endl;
            respirar();
        }
    };
    auto cobrar = [&] {
        esperar_largada();
        std::ofstream log(registro + ".cobrar");
        // From the other end, so the two meet half-way: some tables are
        // charged first, others moved first.
        for (int r = RONDAS - 1; r >= 0; --r) {
            const std::string a = "A" + std::to_string(r);
            if (registrar_venta(rutas.DB_PATH, armar_venta(en_pantalla[r], 0, "Efectivo", reloj.ahora(), a)).ok)
                log << r << std::endl;
            respirar();
        }
    };
    const int hijos[] = {lanzar_hijo(mover), lanzar_hijo(cobrar)};
    ::close(salida[1]);
    ::close(salida[0]);
    for (int hijo : hijos) {
        const int estado = esperar_hijo(hijo);
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "estado " << estado;
    }

    auto leer = [](const std::string& ruta) {
        std::set<int> rondas;
        std::ifstream f(ruta);
        for (int r; f >> r;) rondas.insert(r);
        return rondas;
    };
    const std::set<int> movidas = leer(registro + ".mover");
    const std::set<int> cobradas = leer(registro + ".cobrar");
    RecordProperty("movidas", static_cast<int>(movidas.size()));
    RecordProperty("cobradas", static_cast<int>(cobradas.size()));
    for (int r = 0; r < RONDAS; ++r) {
        const std::string n = std::to_string(r);
        EXPECT_NE(movidas.count(r), cobradas.count(r)) << "ronda " << r;
        const bool movida = movidas.count(r) > 0;
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos WHERE monto = ?", {1.5 + r}), Filas{{movida ? 0LL : 1LL}});
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE mesa = ?", {"B" + n}), Filas{{movida ? 2LL : 0LL}});
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE mesa = ?", {"A" + n}), Filas{{0LL}});
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{static_cast<long long>(cobradas.size())}});
    for (const Fila& f : sql("SELECT m.numero, m.estado, COUNT(p.id) FROM mesas m "
                             "LEFT JOIN pedidos_mesa p ON p.mesa = m.numero GROUP BY m.numero, m.estado"))
        EXPECT_EQ(texto(f[1]) == "ocupada", entero(f[2]) > 0) << "mesa " << texto(f[0]);
}

}  // namespace
