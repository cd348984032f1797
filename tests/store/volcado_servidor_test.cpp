/*
 * Checks the PostgreSQL backup path end to end. crear_volcado runs pg_dump into a backups folder
 * and rotates older dumps while leaving other files there. The newest dump is then restored with
 * pg_restore into a second database, whose rows must match the source. A second test empties PATH
 * to show that a missing pg_dump raises a runtime_error naming it and creates no folder.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QProcess>

#include "soporte/entorno.h"
#include "soporte/servidor_pg.h"
#include "store/respaldo/respaldo_datos.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> en_carpeta(const fs::path& carpeta)
{
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(carpeta)) nombres.push_back(e.path().filename().string());
    // Sorted so the comparison does not depend on the order in which the directory is iterated.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

// The pg tools take the connection string without the engine prefix that DB_PATH carries.
std::string sin_prefijo(const std::string& db_path) { return db_path.substr(PREFIJO_POSTGRESQL.size()); }

class VolcadoServidor : public EnCadaMotor<BaseTemporal> {};

// Only the server's instance runs: a SQLite file is copied, not dumped.
INSTANTIATE_TEST_SUITE_P(Servidor, VolcadoServidor, ::testing::Values(Motor::Postgresql), nombre_motor);

TEST_P(VolcadoServidor, CadaCierreDejaUnVolcadoQueSeRestauraYSeRota)
{
    // The name holds both quote kinds, a semicolon and a comment marker, and the price is near the
    // double's maximum, so the restore comparison checks escaping and precision.
    sql("INSERT INTO productos (nombre, precio) VALUES ('Té \"x''); DROP TABLE productos;--', 1e308)");
    const fs::path carpeta = fs::path(dir.path().toStdString()) / "respaldos";
    fs::create_directories(carpeta);
    std::ofstream(carpeta / "sistema_2026-01-01_00-00-00_000001.db") << "una copia del archivo";
    std::tm momento = reloj.ahora();
    for (int i = 0; i < 3; ++i) {
        momento.tm_sec = i;
        // Seconds 0, 1 and 2 give three distinct file names; by the third call rotation has
        // removed the first dump.
        crear_volcado(sin_prefijo(rutas.DB_PATH), carpeta.string(), momento, {2, 0});
    }
    // The two newest dumps, and the file's copy untouched by their rotation.
    EXPECT_EQ(en_carpeta(carpeta), (std::vector<std::string>{"sistema_2026-01-01_00-00-00_000001.db",
                                                             "sistema_2026-03-14_21-05-01_000002.dump",
                                                             "sistema_2026-03-14_21-05-02_000003.dump"}));

    BaseDePrueba otra(*servidor_pg_de_entorno());
    QProcess restaurar;
    restaurar.start("pg_restore",
                    {"--dbname", QString::fromStdString(sin_prefijo(otra.db_path())),
                     QString::fromStdString((carpeta / "sistema_2026-03-14_21-05-02_000003.dump").string())});
    // Fails the test if pg_restore does not start or takes over 60 seconds.
    ASSERT_TRUE(restaurar.waitForFinished(60000));
    ASSERT_EQ(restaurar.exitCode(), 0) << restaurar.readAllStandardError().toStdString();
    const std::string productos = "SELECT nombre, precio FROM productos";
    EXPECT_EQ(Conexion(otra.db_path()).ejecutar(productos), sql(productos));
}

TEST_P(VolcadoServidor, SinPgDumpSeAvisaYNoQuedaNada)
{
    const QByteArray camino = qgetenv("PATH");
    // With PATH empty, pg_dump cannot be found.
    qputenv("PATH", "");
    const fs::path carpeta = fs::path(dir.path().toStdString()) / "respaldos";
    std::string motivo;
    try {
        crear_volcado(sin_prefijo(rutas.DB_PATH), carpeta.string(), reloj.ahora(), {2, 0});
    } catch (const std::runtime_error& e) {
        motivo = e.what();
    }
    // Restored before any check, so later tests in the same process find the tools again.
    qputenv("PATH", camino);
    EXPECT_NE(motivo.find("pg_dump no está instalado"), std::string::npos) << motivo;
    // The folder was never created beforehand, so its absence shows the failed dump created
    // nothing.
    EXPECT_FALSE(fs::exists(carpeta));
}

}  // namespace
