// The floor plan at the storage layer, on each engine: a renamed table takes
// its parked order along, and a table with a parked order is never deleted.

#include "store/mesas/plano_datos.h"
#include "soporte/entorno.h"

namespace {

class PlanoGuardado : public EnCadaMotor<BaseTemporal> {
protected:
    // Binds ejecutar_consulta to this test's database path for the functions that take a query
    // routine.
    Consulta consulta()
    {
        return [this](const std::string& q, const Parametros& p) {
            return ejecutar_consulta(rutas.DB_PATH, q, p, "Error: ");
        };
    }
    // Finds a table's id by its name. An unknown name records a failure and returns 0 so the test
    // can go on.
    long long id_de(const std::string& numero)
    {
        for (const MesaDelPlano& m : nombres_del_plano(consulta()))
            if (m.numero == numero) return m.id;
        ADD_FAILURE() << "no hay mesa " << numero;
        return 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, PlanoGuardado, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(PlanoGuardado, RenombrarLlevaElPedidoYBorrarRespetaElPedidoGuardado)
{
    ASSERT_TRUE(agregar_al_plano(consulta(), "1", {10, 20, 100, 60}, "Salón").ok);
    ASSERT_TRUE(agregar_al_plano(consulta(), "2", {200, 20, 100, 60}, "Salón").ok);
    // Only table 1 gets a parked order line; table 2 has none.
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('1', 'Cortado', 2.5)");

    ASSERT_TRUE(renombrar_en_plano(rutas.DB_PATH, id_de("1"), "Ventana", "Error: ").ok);
    EXPECT_EQ(sql("SELECT mesa FROM pedidos_mesa"), (Filas{{std::string("Ventana")}}));
    EXPECT_EQ(nombre_con_pedido(consulta(), id_de("Ventana")), "Ventana");
    EXPECT_EQ(nombre_con_pedido(consulta(), id_de("2")), std::nullopt);

    // The table with a parked order returns true and stays, and the table without one returns
    // false and is removed, as the check on what remains confirms.
    EXPECT_TRUE(quitar_del_plano(consulta(), id_de("Ventana")));
    EXPECT_FALSE(quitar_del_plano(consulta(), id_de("2")));
    const std::vector<MesaDelPlano> quedan = mesas_del_plano(consulta(), "Salón");
    ASSERT_EQ(quedan.size(), 1u);
    EXPECT_EQ(quedan[0].numero, "Ventana");
    // The table left keeps the rectangle it was added with.
    EXPECT_EQ(quedan[0].rectangulo.x, 10);
    EXPECT_EQ(quedan[0].rectangulo.ancho, 100);
}

}  // namespace
