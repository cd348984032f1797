#include <chrono>
#include <thread>

#include "soporte/entorno.h"
#include "store/venta_datos.h"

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
        if (GetParam() == Motor::Postgresql) otra.ejecutar("UPDATE mesas SET estado = estado WHERE numero = '5'");
        return t;
    }

    std::string bloqueada() const
    {
        return GetParam() == Motor::Sqlite ? "database is locked" : "canceling statement due to lock timeout";
    }

    const Venta venta = armar_venta({{"Café", 2.0, true}, {"Café", 2.0, false}}, 10, "Efectivo", reloj.ahora(), "5");
};

INSTANTIATE_TEST_SUITE_P(Motores, VentaBloqueada, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(VentaBloqueada, OtraInstanciaQueNoSueltaElBloqueoHaceFallarTodo)
{
    const Filas antes = foto();
    Conexion otra(rutas.DB_PATH);
    auto otra_escribe = escribiendo(otra);
    Resultado r;
    EXPECT_EQ(salida_de([&] { r = registrar_venta(rutas.DB_PATH, venta, 100); }), "Error: " + bloqueada() + "\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, bloqueada());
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
    soltar.join();

    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(foto(), (Filas{{std::string("Efectivo"), 3.6, std::string("2026-03-14 21:05:09")},
                             {2LL},
                             {std::string("libre"), 0LL, std::string()},
                             {0LL}}));
}

}  // namespace
