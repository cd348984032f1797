// A comanda's send cut at every step: the claim of its lines, the printer
// taking it, and the record of the outcome. A process killed (on a server:
// a connection lost) never leaves a line marked sent that no printer took;
// the next send prints what may have been lost, and a comanda that may have
// printed already comes again with its number under "REENVÍO". Meanwhile
// another terminal's sale never waits on the printer.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#include <QTcpServer>

#include "core/impresion/pagina_codigos.h"
#include "soporte/decodificador_escpos.h"
#include "soporte/entorno.h"
#include "soporte/impresora_red.h"
#include "soporte/robustez.h"
#include "store/impresion/comandas_datos.h"
#include "store/venta/venta_datos.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

std::string cp(const std::string& utf8) { return a_tabla(utf8, TablaCodigos::cp850); }

// Where the sender dies: at a row change of a table or at its n-th commit
// (SQLite's hooks, in a child process), or in the printer's step, before
// the printer is handed the comanda or once it took it.
struct Corte {
    const char* nombre;
    const char* tabla = nullptr;
    int cambio = 0;
    int confirmacion = 0;
    int envio = 0;  // in the printer's step of the n-th comanda; 0: not there
    bool tras_imprimir = false;
};

class CortesDeComanda : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO categorias (nombre) VALUES ('Platos'), ('Bebidas')");
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Milanesa', 9, 1), ('Café', 2, 2)");
        sql("INSERT INTO destinos_categoria (categoria_id, destino) VALUES (1, 'Cocina'), (2, 'Barra')");
        sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('3', 0, 0, 'Patio', 'ocupada')");
        ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(barra.listen(QHostAddress::LocalHost, 0));
    }

    // Two Milanesas for the kitchen and a Café for the bar, parked.
    void estacionar()
    {
        sql("DELETE FROM comandas_lineas_enviadas");
        sql("DELETE FROM comandas_por_enviar");
        sql("DELETE FROM comandas_renglones");
        sql("DELETE FROM comandas");
        sql("DELETE FROM contadores_comandas");
        sql("DELETE FROM destinos_lineas");
        sql("DELETE FROM pedidos_mesa");
        sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('3', 'Milanesa', 9), ('3', 'Milanesa', 9), "
            "('3', 'Café', 2)");
        sql("INSERT INTO destinos_lineas (linea_id, destino) SELECT id, CASE producto WHEN 'Café' THEN 'Barra' "
            "ELSE 'Cocina' END FROM pedidos_mesa");
    }

    // The real transport to the loopback printers; `durante` runs once the
    // printer took each comanda, before the outcome is recorded.
    std::vector<FalloComanda> enviar(const std::function<void(const Comanda&)>& antes = {},
                                     const std::function<void(const Comanda&)>& durante = {})
    {
        return enviar_pendientes_mesa(
            rutas.DB_PATH, {std::string("3"), {}, "maria", reloj.ahora()},
            [&](const Comanda& c) -> std::optional<std::string> {
                if (antes) antes(c);
                QTcpServer& s = c.destino == DestinoComanda::cocina ? cocina : barra;
                const DestinoImpresora d{DestinoImpresora::Tipo::tcp, "127.0.0.1", s.serverPort(), {}, {}};
                auto motivo = ImpresorasSistema().enviar(d, codificar_comanda(c, {}));
                if (!motivo && durante) durante(c);
                return motivo;
            });
    }

    // Every comanda the printer got since the last call, in order.
    static std::vector<Impresion> impresas(QTcpServer& impresora)
    {
        std::vector<Impresion> todas;
        for (std::string b = recibir(impresora, 300); b != "(sin conexión)"; b = recibir(impresora, 300))
            todas.push_back(decodificar_escpos(b));
        return todas;
    }

    // Lines recorded as sent: marked, with a comanda no longer to send.
    Filas enviadas()
    {
        return sql(
            "SELECT l.producto, c.numero FROM pedidos_mesa l JOIN comandas_lineas_enviadas e ON "
            "e.linea_id = l.id JOIN comandas c ON c.id = e.comanda_id WHERE NOT EXISTS (SELECT 1 FROM "
            "comandas_por_enviar p WHERE p.comanda_id = c.id) ORDER BY l.id");
    }

    QTcpServer cocina;
    QTcpServer barra;
};

INSTANTIATE_TEST_SUITE_P(Motores, CortesDeComanda, ::testing::ValuesIn(MOTORES), nombre_motor);

// What a printer got, by comanda number: how many copies, and whether every
// copy after the first says "REENVÍO" and the first does not.
struct Copias {
    int veces = 0;
    bool repeticiones_marcadas = true;
};

std::map<std::string, Copias> por_numero(const std::vector<Impresion>& impresas)
{
    std::map<std::string, Copias> copias;
    for (const Impresion& i : impresas)
        for (const LineaImpresa& l : i.lineas)
            if (l.texto.rfind(cp("Comanda Nº "), 0) == 0) {
                Copias& c = copias[l.texto];
                const bool marcada = i.linea(cp("REENVÍO")) != nullptr;
                if (c.veces++ > 0 && !marcada) c.repeticiones_marcadas = false;
            }
    return copias;
}

TEST_P(CortesDeComanda, MuerteTrasImprimirReenviaConElMismoNumeroMarcadoReenvio)
{
    estacionar();
    const int estado = en_proceso_hijo([this] {
        enviar({}, [](const Comanda& c) {
            if (c.destino == DestinoComanda::cocina) std::raise(SIGKILL);
        });
    });
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;
    const std::vector<Impresion> primera = impresas(cocina);
    ASSERT_EQ(primera.size(), 1u);
    EXPECT_NE(primera[0].linea(cp("Comanda Nº 1")), nullptr);
    EXPECT_EQ(primera[0].linea(cp("REENVÍO")), nullptr);
    EXPECT_TRUE(enviadas().empty()) << "no acceptance was recorded";

    EXPECT_TRUE(enviar().empty());
    const std::vector<Impresion> segunda = impresas(cocina);
    ASSERT_EQ(segunda.size(), 1u);
    EXPECT_NE(segunda[0].linea(cp("REENVÍO")), nullptr);
    EXPECT_NE(segunda[0].linea(cp("Comanda Nº 1")), nullptr) << "the same number, not a new comanda";
    EXPECT_NE(segunda[0].linea(cp("2 x Milanesa")), nullptr);
    const std::vector<Impresion> bar = impresas(barra);
    ASSERT_EQ(bar.size(), 1u) << "the bar's comanda was never sent before";
    EXPECT_EQ(bar[0].linea(cp("REENVÍO")), nullptr);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas"), Filas{{2LL}});
    EXPECT_EQ(enviadas().size(), 3u);
}

// A server's connection lost while the outcome is recorded: this process
// lives on, and its own next send takes the comanda back as a repeat.
TEST_P(CortesDeComanda, ConexionPerdidaAlRegistrarElEnvio)
{
    if (motor != Motor::Postgresql) GTEST_SKIP() << "a lost connection is a server's";
    estacionar();
    sql("CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN OLD; END $$");
    sql("CREATE CONSTRAINT TRIGGER cortar AFTER DELETE ON comandas_por_enviar "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION cortar()");
    EXPECT_THROW(enviar(), ErrorBD);
    sql("DROP FUNCTION cortar CASCADE");
    ASSERT_EQ(impresas(cocina).size(), 1u);
    EXPECT_TRUE(enviadas().empty());

    EXPECT_TRUE(enviar().empty());
    const std::vector<Impresion> otra = impresas(cocina);
    ASSERT_EQ(otra.size(), 1u);
    EXPECT_NE(otra[0].linea(cp("REENVÍO")), nullptr);
    EXPECT_NE(otra[0].linea(cp("Comanda Nº 1")), nullptr);
}

// Killed at every step of a send of two comandas, then sent again: each
// line printed at least once, every repeat marked, and no line ever
// recorded as sent without its printer having taken it.
TEST_P(CortesDeComanda, BarridoDeCortesEnLosTresPasos)
{
    const Corte cortes[] = {
        {"al tomar el número", "contadores_comandas", 1},
        {"al crear la comanda", "comandas", 1},
        {"al marcar la segunda línea", "comandas_lineas_enviadas", 2},
        {"al reclamar la segunda comanda", "comandas_por_enviar", 2},
        {"al confirmar el reclamo", nullptr, 0, 1},
        {"antes de la primera impresora", nullptr, 0, 0, 1},
        {"tras la primera impresora", nullptr, 0, 0, 1, true},
        {"antes de la segunda impresora", nullptr, 0, 0, 2},
        {"tras la segunda impresora", nullptr, 0, 0, 2, true},
        {"al marcar la entrega de la primera", "comandas_por_enviar", 3},
        {"al confirmar la entrega de la primera", nullptr, 0, 2},
        {"al registrar la primera", "comandas_por_enviar", 4},
        {"al confirmar la primera", nullptr, 0, 3},
        {"al registrar la segunda", "comandas_por_enviar", 6},
        {"al confirmar la segunda", nullptr, 0, 5},
    };
    for (const Corte& corte : cortes) {
        SCOPED_TRACE(corte.nombre);
        if (corte.envio == 0 && motor != Motor::Sqlite) continue;  // SQLite's hooks only
        estacionar();
        const int estado = en_proceso_hijo([&] {
            if (corte.tabla) morir_en_cambio(corte.tabla, corte.cambio);
            if (corte.confirmacion) morir_al_confirmar(corte.confirmacion);
            int vistas = 0;
            auto morir_en = [&](bool tras_imprimir) {
                return [&, tras_imprimir](const Comanda&) {
                    if (corte.envio && corte.tras_imprimir == tras_imprimir && ++vistas == corte.envio)
                        std::raise(SIGKILL);
                };
            };
            enviar(morir_en(false), morir_en(true));
        });
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;
        std::vector<Impresion> a_cocina = impresas(cocina);
        std::vector<Impresion> a_barra = impresas(barra);
        // Whatever is recorded as sent came out of its printer.
        for (const Fila& f : enviadas()) {
            const auto& impresora = texto(f[0]) == "Café" ? a_barra : a_cocina;
            EXPECT_FALSE(impresora.empty()) << texto(f[0]) << " recorded as sent, never printed";
        }

        EXPECT_TRUE(enviar().empty());
        for (const Impresion& i : impresas(cocina)) a_cocina.push_back(i);
        for (const Impresion& i : impresas(barra)) a_barra.push_back(i);
        EXPECT_EQ(enviadas().size(), 3u);
        EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_por_enviar"), Filas{{0LL}});
        for (const auto* impresora : {&a_cocina, &a_barra}) {
            const std::map<std::string, Copias> copias = por_numero(*impresora);
            ASSERT_EQ(copias.size(), 1u) << "one comanda, one number, however often it printed";
            EXPECT_TRUE(copias.begin()->second.repeticiones_marcadas);
        }
        EXPECT_NE(std::find_if(a_cocina.begin(), a_cocina.end(),
                               [](const Impresion& i) { return i.linea(cp("2 x Milanesa")) != nullptr; }),
                  a_cocina.end());
        EXPECT_NE(std::find_if(a_barra.begin(), a_barra.end(),
                               [](const Impresion& i) { return i.linea(cp("1 x Café")) != nullptr; }),
                  a_barra.end());
    }
}

// While the kitchen's printer has the comanda, another terminal (a second
// process) charges a table: its sale neither waits for the printer nor
// fails on a locked database.
TEST_P(CortesDeComanda, OtraTerminalCobraMientrasLaImpresoraTieneLaComanda)
{
    estacionar();
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('8', 0, 0, 'Patio', 'ocupada')");
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('8', 'Café', 2)");
    int salida = -1;
    enviar({}, [&](const Comanda& c) {
        if (c.destino != DestinoComanda::cocina) return;
        const int pid = lanzar_hijo([this] {
            const Venta venta = armar_venta({{"Café", 2.0, true}}, 0, "Efectivo", reloj.ahora(), std::string("8"));
            ::_exit(registrar_venta(rutas.DB_PATH, venta, 200).ok ? 0 : 1);
        });
        // Never wait on a child that waits on us: a sale held up past 5 s is
        // stopped and counts as failed.
        for (int i = 0; i < 500 && salida < 0; ++i) {
            int estado = 0;
            if (::waitpid(pid, &estado, WNOHANG) == pid) salida = WIFEXITED(estado) ? WEXITSTATUS(estado) : 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (salida < 0) {
            ::kill(pid, SIGKILL);
            esperar_hijo(pid);
        }
    });
    EXPECT_EQ(salida, 0) << "the other terminal's sale did not go through while the printer had the comanda";
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}});
    EXPECT_EQ(enviadas().size(), 3u);
}

}  // namespace
