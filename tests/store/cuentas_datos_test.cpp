// The accounts at the storage layer, on each engine: the rules checked
// under the write lock against the file as another terminal may have left
// it, and the sign-in look-up of a password an earlier version stored.

#include "store/cuentas/cuentas_datos.h"
#include "core/cuentas/contrasena.h"
#include "soporte/entorno.h"

namespace {

class CuentasGuardadas : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sembrar();
    }

    // Plain-text passwords, as an earlier version stored them.
    void sembrar()
    {
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('jefa', '1234', 'admin'), "
            "('ana', '1234', 'admin'), ('mozo', '1234', 'usuario')");
    }

    ConsultaJuntas juntas()
    {
        return [this](const std::vector<Paso>& pasos, const Condicion& condicion) {
            return ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion);
        };
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, CuentasGuardadas, ::testing::ValuesIn(MOTORES), nombre_motor);

// Each refusal is decided from the file under the lock, whatever the list
// on screen showed, and writes nothing.
TEST_P(CuentasGuardadas, LasReglasSeCompruebanEnElArchivoYUnRechazoNoEscribeNada)
{
    struct Caso {
        const char* nombre;
        const char* antes;  // what another terminal did meanwhile, or nothing
        std::function<CambioCuenta()> cambio;
        const char* rechazo;
    };
    const std::vector<Caso> casos{
        {"la propia cuenta", nullptr, [&] { return eliminar_cuenta(juntas(), "jefa", "jefa"); },
         "No se puede eliminar la cuenta con la que ingresó."},
        {"cuenta ya borrada", "DELETE FROM usuarios WHERE usuario = 'mozo'",
         [&] { return eliminar_cuenta(juntas(), "jefa", "mozo"); }, "La cuenta 'mozo' ya no existe."},
        {"contraseña de cuenta borrada", "DELETE FROM usuarios WHERE usuario = 'mozo'",
         [&] { return cambiar_contrasena(juntas(), "jefa", "mozo", "nueva1"); }, "La cuenta 'mozo' ya no existe."},
        {"nombre ocupado", nullptr, [&] { return crear_cuenta(juntas(), "jefa", "mozo", "abcd", "usuario"); },
         "Ya existe una cuenta con ese nombre."},
        {"quien cambia ya no es administradora", "UPDATE usuarios SET rol = 'usuario' WHERE usuario = 'jefa'",
         [&] { return eliminar_cuenta(juntas(), "jefa", "ana"); },
         "Su cuenta ya no es de administrador: no puede cambiar cuentas."},
        {"quien cambia ya no existe", "DELETE FROM usuarios WHERE usuario = 'jefa'",
         [&] { return crear_cuenta(juntas(), "jefa", "caja", "abcd", "admin"); },
         "Su cuenta ya no es de administrador: no puede cambiar cuentas."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        sql("DELETE FROM usuarios");
        sembrar();
        if (caso.antes) sql(caso.antes);
        const Filas antes = sql("SELECT usuario, contraseña, rol FROM usuarios ORDER BY usuario");
        const CambioCuenta cambio = caso.cambio();
        EXPECT_FALSE(cambio.resultado.ok);
        EXPECT_EQ(cambio.rechazo, std::optional<QString>(caso.rechazo));
        EXPECT_EQ(sql("SELECT usuario, contraseña, rol FROM usuarios ORDER BY usuario"), antes);
    }
}

// A password stored as plain text by an earlier version signs in once and
// is stored as its hash from then on; a wrong one changes nothing.
TEST_P(CuentasGuardadas, LaContrasenaEnTextoPlanoPasaAHashAlIngresar)
{
    EXPECT_EQ(comprobar_cuenta(rutas.DB_PATH, "mozo", "4321"), std::nullopt);
    EXPECT_EQ(sql("SELECT contraseña FROM usuarios WHERE usuario = 'mozo'"), (Filas{{std::string("1234")}}));
    EXPECT_EQ(comprobar_cuenta(rutas.DB_PATH, "mozo", "1234"), "usuario");
    const std::string guardada = texto(sql("SELECT contraseña FROM usuarios WHERE usuario = 'mozo'").at(0).at(0));
    EXPECT_TRUE(es_hash_contrasena(guardada));
    EXPECT_EQ(comprobar_cuenta(rutas.DB_PATH, "mozo", "1234"), "usuario");
    EXPECT_EQ(comprobar_cuenta(rutas.DB_PATH, "nadie", "1234"), std::nullopt);
}

}  // namespace
