// The catalogue at the storage layer, on each engine: each keeps its id
// sequence its own way, and deleting a category lowers it on both.

#include "store/catalogo/catalogo_datos.h"
#include "soporte/entorno.h"

namespace {

class CatalogoGuardado : public EnCadaMotor<BaseTemporal> {
protected:
    Consulta consulta()
    {
        return [this](const std::string& q, const Parametros& p) {
            return ejecutar_consulta(rutas.DB_PATH, q, p, "Error: ");
        };
    }
    ConsultaJuntas juntas()
    {
        return [this](const std::vector<Paso>& pasos, const Condicion& condicion) {
            return ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion);
        };
    }
    std::vector<long long> ids()
    {
        std::vector<long long> leidos;
        for (const Categoria& c : leer_categorias(consulta())) leidos.push_back(c.id);
        return leidos;
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, CatalogoGuardado, ::testing::ValuesIn(MOTORES), nombre_motor);

// After a deletion the next category takes the highest id left plus one:
// the last one's id is given again, a gap in the middle stays.
TEST_P(CatalogoGuardado, BorrarUnaCategoriaBajaLaSecuencia)
{
    for (const char* nombre : {"Cafés", "Tortas", "Licuados"}) ASSERT_TRUE(nueva_categoria(consulta(), nombre).ok);
    ASSERT_EQ(ids(), (std::vector<long long>{1, 2, 3}));

    ASSERT_TRUE(borrar_categoria(juntas(), rutas.DB_PATH, "3").ok);
    ASSERT_TRUE(nueva_categoria(consulta(), "Jugos").ok);
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3}));

    ASSERT_TRUE(borrar_categoria(juntas(), rutas.DB_PATH, "2").ok);
    ASSERT_TRUE(nueva_categoria(consulta(), "Tés").ok);
    EXPECT_EQ(ids(), (std::vector<long long>{1, 3, 4}));
    EXPECT_EQ(leer_categorias(consulta()).back().nombre, "Tés");
}

TEST_P(CatalogoGuardado, UnaCategoriaConProductosSeReconoceYUnaLecturaFallidaSeDice)
{
    ASSERT_TRUE(nueva_categoria(consulta(), "Cafés").ok);
    ASSERT_TRUE(nueva_categoria(consulta(), "Tortas").ok);
    ASSERT_TRUE(nuevo_producto(consulta(), "Cortado", 2.5, "1").ok);
    EXPECT_TRUE(categoria_con_productos(consulta(), "1"));
    EXPECT_FALSE(categoria_con_productos(consulta(), "2"));
    const Consulta rota = [](const std::string&, const Parametros&) { return Resultado{false, {}, "sin tabla"}; };
    EXPECT_THROW(categoria_con_productos(rota, "1"), std::runtime_error);
}

}  // namespace
