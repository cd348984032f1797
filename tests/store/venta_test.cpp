/*
 * Checks that recording a sale is all or nothing when another connection holds a lock or the
 * server drops mid-sale. VentaBloqueada runs on every engine in MOTORES_Y_POOLER and seeds a Café,
 * an occupied table 5 with a discount and an observation, and one order line. escribiendo leaves a
 * second connection inside a write transaction, and foto reads every row a sale touches.
 * ServidorPerdido runs on PostgreSQL only: it ends the session from a trigger, then retries the
 * sale.
 */
#include <chrono>
#include <thread>

#include "soporte/entorno.h"
#include "store/venta/venta_datos.h"

namespace {

class VentaBloqueada : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO productos (nombre, precio, ventas) VALUES ('Café', 2.0, 0)");
        sql("INSERT INTO mesas (numero, estado, descuento, observacion) VALUES ('5', 'ocupada', 10, 'x')");
        sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Café', 2.0)");
    }

    // Joins the payments, the product's sales count, table 5's state and the count of pending
    // order lines into one list, so a single equality covers them all.
    Filas foto()
    {
        Filas f = sql("SELECT tipo, monto, fecha FROM pagos");
        for (const char* consulta : {"SELECT ventas FROM productos", "SELECT estado, descuento, observacion FROM mesas",
                                     "SELECT COUNT(*) FROM pedidos_mesa"})
            for (Fila& fila : sql(consulta)) f.push_back(std::move(fila));
        return f;
    }

    // Another instance in the middle of a write. On SQLite its transaction
    // holds the file's lock; a server locks rows, so it holds the table's
    // row, which the sale frees.
    std::unique_ptr<Transaccion> escribiendo(Conexion& otra)
    {
        auto t = std::make_unique<Transaccion>(otra);
        // The update leaves the row as it was but still takes its lock, which is held until
        // confirmar.
        if (en_servidor_pg(GetParam())) otra.ejecutar("UPDATE mesas SET estado = estado WHERE numero = '5'");
        return t;
    }

    std::string bloqueada() const
    {
        return GetParam() == Motor::Sqlite ? "database is locked" : "canceling statement due to lock timeout";
    }

    // Two Cafés at 2.0 with discount 10 on table 5. The second test expects a payment of 3.6,
    // which is 4.0 less 10 %.
    const Venta venta = armar_venta({{"Café", 2.0, true}, {"Café", 2.0, false}}, 10, "Efectivo", reloj.ahora(), "5");
};

class ServidorPerdido : public BaseTemporal {
protected:
    ServidorPerdido() : BaseTemporal(Motor::Postgresql) {}
};

INSTANTIATE_TEST_SUITE_P(Motores, VentaBloqueada, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

TEST_P(VentaBloqueada, OtraInstanciaQueNoSueltaElBloqueoHaceFallarTodo)
{
    const Filas antes = foto();
    Conexion otra(rutas.DB_PATH);
    auto otra_escribe = escribiendo(otra);
    Resultado r;
    // The third argument is 100 here and 5000 in the next test, where the lock is freed after 100
    // ms. Here the lock is never freed, so the sale must fail, print the reason and return it.
    EXPECT_EQ(salida_de([&] { r = registrar_venta(rutas.DB_PATH, venta, 100); }), "Error: " + bloqueada() + "\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, bloqueada());
    // The other transaction commits before the snapshot is read, so foto sees the rows as the
    // failed sale left them.
    otra_escribe->confirmar();
    EXPECT_EQ(foto(), antes);
}

TEST_P(VentaBloqueada, OtraInstanciaQueSueltaATiempoDejaLaVentaEntera)
{
    Conexion otra(rutas.DB_PATH);
    auto otra_escribe = escribiendo(otra);
    std::thread soltar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        otra_escribe->confirmar();
    });
    const Resultado r = registrar_venta(rutas.DB_PATH, venta, 5000);
    // Joined before any check, so the thread never outlives otra_escribe.
    soltar.join();

    EXPECT_TRUE(r.ok) << r.error;
    // The payment is 3.6 and the Café's sales count is 2. Table 5 is freed, with discount 0 and an
    // empty observation, and no order lines remain.
    EXPECT_EQ(foto(), (Filas{{std::string("Efectivo"), 3.6, std::string("2026-03-14 21:05:09")},
                             {2LL},
                             {std::string("libre"), 0LL, std::string()},
                             {0LL}}));
}

// The server lost in the middle of a sale, after its ticket number was
// taken: nothing of it stays, the reason comes back as a lost server's, and
// the sale tried again is recorded once, with the number the lost one had.
TEST_F(ServidorPerdido, EnMediaVentaNoDejaNadaYElReintentoVaUnaVez)
{
    sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES ('Café', 2.0, 1, 0)");
    sql("CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
    sql("CREATE TRIGGER cortar BEFORE INSERT ON ventas_lineas FOR EACH ROW EXECUTE FUNCTION cortar()");
    const Venta venta = armar_venta({{"Café", 2.0}}, 0, "Efectivo", reloj.ahora(), std::nullopt);
    Resultado r;
    const std::string salida = salida_de([&] { r = registrar_venta(rutas.DB_PATH, venta); });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(salida, "Error: " + r.error + "\n");
    EXPECT_EQ(r.error,
              "No se pudo conectar con el servidor de datos:\nterminating connection due to administrator command");
    // contadores is empty too, so the ticket number that was taken was rolled back with the rest.
    for (const char* tabla : {"pagos", "ventas", "ventas_lineas", "contadores"})
        EXPECT_EQ(sql(std::string("SELECT count(*) FROM ") + tabla), (Filas{{0LL}})) << tabla;

    sql("DROP FUNCTION cortar CASCADE");
    ASSERT_TRUE(registrar_venta(rutas.DB_PATH, venta).ok);
    // Numero 1 on the retry shows that the number lost with the dropped session was handed out
    // again.
    EXPECT_EQ(sql("SELECT count(*), min(numero) FROM ventas"), (Filas{{1LL, 1LL}}));
    EXPECT_EQ(sql("SELECT count(*) FROM pagos"), (Filas{{1LL}}));
}

}  // namespace
