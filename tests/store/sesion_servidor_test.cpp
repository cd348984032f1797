// On a server each process keeps one session between actions: idle, never
// in the middle of a transaction; replaced without a word when the server
// dropped it; and a sale whose COMMIT got no answer is looked for instead of
// sent again.

#include <optional>

#include "soporte/entorno.h"
#include "soporte/intermediario_pg.h"
#include "store/caja/cierre_datos.h"
#include "store/catalogo/busqueda_productos.h"
#include "store/impresion/comandas_datos.h"
#include "store/mesas/dividir_datos.h"
#include "store/venta/venta_datos.h"

namespace {

class SesionServidor : public BaseTemporal {
protected:
    SesionServidor() : BaseTemporal(Motor::Postgresql) {}

    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO productos (nombre, precio, ventas) VALUES ('Café', 2.0, 0)");
    }

    // A session of the test's own, not the one the program keeps: another
    // connection text is another set of kept sessions.
    Filas mirar(const std::string& sentencia, const Parametros& params = {})
    {
        return Conexion(rutas.DB_PATH + " connect_timeout=9").ejecutar(sentencia, params);
    }

    // The program's sessions on this database other than the test's own.
    Filas sesiones()
    {
        return mirar(
            "SELECT pid, state FROM pg_stat_activity WHERE datname = current_database() "
            "AND pid <> pg_backend_pid() ORDER BY pid");
    }

    Resultado vender(const std::string& db_path)
    {
        return registrar_venta(db_path, armar_venta({{"Café", 2.0}}, 0, "Efectivo", reloj.ahora(), std::nullopt));
    }

    // A go-between in front of the test server, for cutting a COMMIT.
    std::unique_ptr<IntermediarioPg> intermediario()
    {
        const Filas s = sql("SELECT current_setting('unix_socket_directories'), current_setting('port')::integer");
        return std::make_unique<IntermediarioPg>(texto(s.at(0).at(0)), static_cast<int>(entero(s.at(0).at(1))));
    }
};

// Every kind of action ends its transaction before it returns: between two
// of them the one session the process keeps is idle.
TEST_F(SesionServidor, EntreDosAccionesLaSesionQuedaOciosa)
{
    const EnviarComanda impresa = [](const Comanda&) { return std::nullopt; };
    const std::pair<const char*, std::function<void()>> acciones[] = {
        {"venta", [&] { EXPECT_TRUE(vender(rutas.DB_PATH).ok); }},
        {"búsqueda", [&] { EXPECT_TRUE(buscar_productos_pedido(rutas.DB_PATH, "caf", "").ok); }},
        {"comanda",
         [&] {
             EXPECT_TRUE(
                 enviar_lineas_venta(rutas.DB_PATH, {std::nullopt, "", "admin", reloj.ahora()}, {"Café"}, "", impresa)
                     .empty());
         }},
        {"totales del día", [&] { obtener_datos_dia(rutas, "2026-01-01"); }},
        {"día sin cerrar", [&] { verificar_cierre_pendiente(rutas, reloj); }},
        {"cierre", [&] { registrar_cierre_db(rutas, reloj, "2025-12-31", 0.0); }},
    };
    for (const auto& [nombre, accion] : acciones) {
        SCOPED_TRACE(nombre);
        accion();
        const Filas s = sesiones();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(texto(s[0][1]), "idle");
    }
}

// The server drops the kept session between two actions (restarted, or an
// idle timeout): the next action runs on a new session and says nothing.
TEST_F(SesionServidor, UnaSesionPerdidaSeReemplazaSinAviso)
{
    ASSERT_TRUE(vender(rutas.DB_PATH).ok);
    const long long antes = entero(sesiones().at(0).at(0));
    mirar("SELECT pg_terminate_backend(?)", {antes});
    Resultado r;
    EXPECT_EQ(salida_de([&] { r = vender(rutas.DB_PATH); }), "");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(entero(r.filas.at(0).at(0)), 2);
    const Filas despues = sesiones();
    ASSERT_EQ(despues.size(), 1u);
    EXPECT_NE(entero(despues[0][0]), antes);
}

// The connection is lost around a sale's COMMIT. Before the server saw it,
// the sale is not there and the message says so; after, it is there once
// and the sale goes on as recorded. Either way it is never sent twice.
TEST_F(SesionServidor, VentaConElCommitSinRespuesta)
{
    const auto intermediario = this->intermediario();
    const std::string por_el_intermediario = rutas.DB_PATH + intermediario->por_aqui();

    intermediario->cortar_el_proximo_commit(IntermediarioPg::Corte::AntesDelCommit);
    Resultado r;
    salida_de([&] { r = vender(por_el_intermediario); });
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("No se pudo conectar con el servidor de datos:\n"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("La venta no quedó registrada"), std::string::npos) << r.error;
    EXPECT_EQ(sql("SELECT count(*) FROM ventas"), (Filas{{0LL}}));
    EXPECT_EQ(sql("SELECT count(*) FROM pagos"), (Filas{{0LL}}));

    intermediario->cortar_el_proximo_commit(IntermediarioPg::Corte::DespuesDelCommit);
    salida_de([&] { r = vender(por_el_intermediario); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.filas, (Filas{{1LL}}));
    EXPECT_EQ(sql("SELECT numero FROM ventas"), (Filas{{1LL}}));
    EXPECT_EQ(sql("SELECT count(*), sum(monto) FROM pagos"), (Filas{{1LL, 2.0}}));
}

// A part of a split table paid while the COMMIT loses its answer: the part
// is found recorded, once, and the table keeps the other part to pay.
TEST_F(SesionServidor, ParteCobradaConElCommitSinRespuesta)
{
    sql("INSERT INTO mesas (numero, estado, descuento, observacion) VALUES ('5', 'ocupada', 0, '')");
    for (int i = 0; i < 2; ++i) sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Café', 2.0)");
    ASSERT_TRUE(
        guardar_division(rutas.DB_PATH, "5", leer_cuenta_mesa(rutas.DB_PATH, "5").value(), 2, false, {1, 2}).ok);
    const auto intermediario = this->intermediario();
    const CuentaMesa vista = leer_cuenta_mesa(rutas.DB_PATH, "5").value();
    const Venta venta = venta_de_parte(vista, 1, "Efectivo", reloj.ahora(), "5");

    intermediario->cortar_el_proximo_commit(IntermediarioPg::Corte::DespuesDelCommit);
    Resultado r;
    salida_de([&] { r = cobrar_parte(rutas.DB_PATH + intermediario->por_aqui(), "5", vista, 1, venta); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.filas, (Filas{{1LL}}));
    EXPECT_EQ(sql("SELECT numero, parte FROM ventas_partes"), (Filas{{1LL, 1LL}}));
    EXPECT_EQ(sql("SELECT count(*) FROM pedidos_mesa WHERE mesa = '5'"), (Filas{{1LL}}));
}

}  // namespace
