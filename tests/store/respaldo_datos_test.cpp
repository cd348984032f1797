// Taking a backup at the storage layer, on each engine: the file is copied
// and the server dumped, each into the backup folder, and what comes back
// from it is what was stored.

#include "store/respaldo/respaldo_datos.h"

#include <filesystem>

#include <QProcess>

#include "soporte/entorno.h"
#include "soporte/servidor_pg.h"

namespace {

class Respaldar : public EnCadaMotor<BaseTemporal> {};

INSTANTIATE_TEST_SUITE_P(Motores, Respaldar, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(Respaldar, LaCopiaDevuelveLoGuardado)
{
    sql("INSERT INTO productos (nombre, precio) VALUES ('Café con leche', 2.5), ('Ñoquis', 7.25)");
    const std::string copia = respaldar(rutas, reloj);
    const std::filesystem::path ruta(copia);
    EXPECT_EQ(ruta.parent_path(), std::filesystem::path(carpeta_respaldos(rutas)));
    const std::string productos = "SELECT nombre, precio FROM productos ORDER BY nombre";
    if (motor == Motor::Sqlite) {
        EXPECT_EQ(ruta.extension(), ".db");
        EXPECT_EQ(Conexion(copia).ejecutar(productos), sql(productos));
        return;
    }
    EXPECT_EQ(ruta.extension(), ".dump");
    BaseDePrueba otra(*servidor_pg_de_entorno());
    const std::string destino = otra.db_path().substr(PREFIJO_POSTGRESQL.size());
    QProcess restaurar;
    restaurar.start("pg_restore", {"--dbname", QString::fromStdString(destino), QString::fromStdString(copia)});
    ASSERT_TRUE(restaurar.waitForFinished(60000));
    ASSERT_EQ(restaurar.exitCode(), 0) << restaurar.readAllStandardError().toStdString();
    EXPECT_EQ(Conexion(otra.db_path()).ejecutar(productos), sql(productos));
}

}  // namespace
