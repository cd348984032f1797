// Moving and joining tables at the storage layer, on each engine: what
// travels with the lines, and what another terminal's change refuses.

#include "store/mesas/mover_mesas_datos.h"

#include "soporte/entorno.h"
#include "store/mesas/dividir_datos.h"

namespace {

class MoverYUnir : public EnCadaMotor<BaseTemporal> {
protected:
    void mesa(const std::string& numero, const std::string& estado, long long descuento = 0,
              const std::string& observacion = "", const std::vector<std::pair<const char*, double>>& lineas = {})
    {
        sql("INSERT INTO mesas (numero, estado, descuento, observacion) VALUES (?, ?, ?, ?)",
            {numero, estado, descuento, observacion});
        for (const auto& [producto, precio] : lineas)
            sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?)", {numero, producto, precio});
    }

    CuentaMesa cuenta(const std::string& numero) { return leer_cuenta_mesa(rutas.DB_PATH, numero).value(); }

    // Pays the part as the split dialog does; its amount in cents.
    long long cobrar(const std::string& numero, int parte)
    {
        const CuentaMesa vista = cuenta(numero);
        const Resultado r = cobrar_parte(rutas.DB_PATH, numero, vista, parte,
                                         venta_de_parte(vista, parte, "Efectivo", reloj.ahora(), numero));
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok ? entero(sql("SELECT total_centavos FROM ventas WHERE numero = ?", {r.filas.at(0).at(0)})[0][0])
                    : 0;
    }

    Filas lineas_de(const std::string& numero)
    {
        return sql("SELECT id, producto FROM pedidos_mesa WHERE mesa = ? ORDER BY id", {numero});
    }

    Filas fila_de(const std::string& numero)
    {
        return sql("SELECT estado, descuento, observacion FROM mesas WHERE numero = ?", {numero});
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, MoverYUnir, ::testing::ValuesIn(MOTORES), nombre_motor);

const std::vector<std::pair<const char*, double>> FLAN_Y_DOS_AGUAS{{"Flan", 3.0}, {"Agua", 1.0}, {"Agua", 1.0}};

// A table split in equal shares, one paid, moved to a free table: the lines
// keep their ids, the discount, the observation, the split and what was
// paid go with them, and the share left charges the rest at the new table.
TEST_P(MoverYUnir, MoverLlevaLaDivisionYLoCobradoYLaOtraParteCobraElResto)
{
    mesa("5", "ocupada", 10, "Sin sal", FLAN_Y_DOS_AGUAS);
    mesa("7", "libre");
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "5", cuenta("5"), 2, true, {}).ok);
    const long long primera = cobrar("5", 1);
    const Filas lineas = lineas_de("5");

    const Resultado r = mover_mesa(rutas.DB_PATH, "5", cuenta("5"), "7");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(lineas_de("7"), lineas);
    EXPECT_EQ(lineas_de("5"), Filas{});
    EXPECT_EQ(fila_de("5"), (Filas{{std::string("libre"), 0LL, std::string()}}));
    EXPECT_EQ(fila_de("7"), (Filas{{std::string("ocupada"), 10LL, std::string("Sin sal")}}));
    const CuentaMesa movida = cuenta("7");
    ASSERT_EQ(movida.division.size(), 2u);
    EXPECT_TRUE(movida.division[0].numero.has_value()) << "the paid share stays paid";

    EXPECT_EQ(primera + cobrar("7", 2), 450) << "$5.00 at 10 %";
    EXPECT_EQ(fila_de("7"), (Filas{{std::string("libre"), 0LL, std::string()}}));
}

// What another terminal changed since the waiter looked is never
// overwritten: the move and the join are refused and nothing changes.
TEST_P(MoverYUnir, UnCambioDeOtraTerminalRechazaYNoTocaNada)
{
    mesa("5", "ocupada", 0, "", {{"Flan", 3.0}});
    mesa("7", "libre");
    mesa("8", "ocupada", 0, "", {{"Agua", 1.0}});
    const CuentaMesa vista5 = cuenta("5");
    const CuentaMesa vista8 = cuenta("8");
    // Another terminal seats table 7 and adds a line to table 5.
    sql("UPDATE mesas SET estado = 'ocupada' WHERE numero = '7'");
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('7', 'Café', 2.0)");
    const std::string todas = "SELECT id, mesa, producto FROM pedidos_mesa ORDER BY id";
    const Filas antes = sql(todas);

    const Resultado movida = mover_mesa(rutas.DB_PATH, "5", vista5, "7");
    EXPECT_FALSE(movida.ok);
    EXPECT_EQ(movida.error, "La mesa 7 ya no está libre: la ocupó otra terminal. Elija otra mesa.");
    EXPECT_EQ(sql(todas), antes);
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Agua', 1.0)");
    const Filas antes_de_unir = sql(todas);
    EXPECT_FALSE(unir_mesas(rutas.DB_PATH, "5", vista5, "8", vista8, 0).ok);
    EXPECT_EQ(sql(todas), antes_de_unir);
    EXPECT_EQ(fila_de("8"), (Filas{{std::string("ocupada"), 0LL, std::string()}}));
}

// Joining appends the lines, keeps both observations and the discount
// chosen, frees the table joined and drops a split of either; it is refused
// while equal shares of either are paid.
TEST_P(MoverYUnir, UnirJuntaLasLineasYSeNiegaConCuotasCobradas)
{
    mesa("5", "ocupada", 0, "Sin sal", {{"Flan", 3.0}});
    mesa("8", "ocupada", 20, "Sin hielo", FLAN_Y_DOS_AGUAS);
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "8", cuenta("8"), 2, false, {1, 2, 2}).ok);
    ASSERT_TRUE(unir_mesas(rutas.DB_PATH, "5", cuenta("5"), "8", cuenta("8"), 10).ok);
    EXPECT_EQ(sql("SELECT producto FROM pedidos_mesa WHERE mesa = '8' ORDER BY id"),
              (Filas{{std::string("Flan")}, {std::string("Flan")}, {std::string("Agua")}, {std::string("Agua")}}));
    const Filas destino = fila_de("8");
    EXPECT_EQ(destino.at(0).at(1), Valor(10LL));
    const std::string observacion = texto(destino.at(0).at(2));
    EXPECT_NE(observacion.find("Sin sal"), std::string::npos);
    EXPECT_NE(observacion.find("Sin hielo"), std::string::npos);
    EXPECT_EQ(fila_de("5"), (Filas{{std::string("libre"), 0LL, std::string()}}));
    EXPECT_TRUE(cuenta("8").division.empty());

    mesa("9", "ocupada", 0, "", {{"Agua", 1.0}});
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "8", cuenta("8"), 2, true, {}).ok);
    cobrar("8", 1);
    const Resultado r = unir_mesas(rutas.DB_PATH, "9", cuenta("9"), "8", cuenta("8"), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(lineas_de("9").size(), 1u);
}

}  // namespace
