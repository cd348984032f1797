// Paying the parts of a split table at the storage layer, on each engine:
// what each part records, and that the parts add up to the table's total.

#include "store/mesas/dividir_datos.h"
#include "soporte/entorno.h"

namespace {

class CobroDeParte : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO productos (nombre, precio, ventas) VALUES ('Medialuna', 1.25, 0)");
        sql("INSERT INTO mesas (numero, estado, descuento, observacion) VALUES ('5', 'ocupada', 10, '')");
        for (int i = 0; i < 3; ++i)
            sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Medialuna', 1.25)");
    }

    CuentaMesa cuenta() { return leer_cuenta_mesa(rutas.DB_PATH, "5").value(); }

    // Pays the part as the dialog does, from the table as it stands.
    long long cobrar(int parte)
    {
        const CuentaMesa vista = cuenta();
        const Venta venta = venta_de_parte(vista, parte, "Efectivo", reloj.ahora(), "5");
        const Resultado r = cobrar_parte(rutas.DB_PATH, "5", vista, parte, venta);
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok ? entero(r.filas.at(0).at(0)) : 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, CobroDeParte, ::testing::ValuesIn(MOTORES), nombre_motor);

// Three Medialunas at 1.25 with 10 % off show $3.38 for the table; one per
// part, paid last part first, each part's ticket records what it was
// charged and the three add up to $3.38.
TEST_P(CobroDeParte, LasPartesPorProductosSumanElTotalDeLaMesaEnCualquierOrden)
{
    const CuentaMesa vista = cuenta();
    ASSERT_TRUE(guardar_division(rutas.DB_PATH, "5", vista, 3, false, {1, 2, 3}).ok);
    long long sumado = 0;
    for (const int parte : {3, 1, 2}) {
        const long long numero = cobrar(parte);
        const Filas venta =
            sql("SELECT v.total_centavos, CAST(round(p.monto * 100) AS INTEGER), "
                "(SELECT CAST(sum(importe_centavos) AS INTEGER) FROM ventas_lineas l WHERE l.numero = v.numero), "
                "vp.parte FROM ventas v JOIN pagos p ON p.id = v.pago_id "
                "JOIN ventas_partes vp ON vp.numero = v.numero WHERE v.numero = ?",
                {numero});
        ASSERT_EQ(venta.size(), 1u);
        const long long total = entero(venta[0][0]);
        EXPECT_EQ(venta[0], (Fila{total, total, total, static_cast<long long>(parte)})) << "parte " << parte;
        sumado += total;
    }
    EXPECT_EQ(sumado, 338);
    EXPECT_EQ(sql("SELECT estado FROM mesas"), (Filas{{std::string("libre")}}));
    for (const char* tabla : {"pedidos_mesa", "partes_cuenta", "divisiones_cuenta"})
        EXPECT_EQ(sql(std::string("SELECT COUNT(*) FROM ") + tabla), (Filas{{0LL}})) << tabla;
}

}  // namespace
