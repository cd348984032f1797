/*
 * Tests leer_base_datos, which turns the settings file into either the given database file path or
 * a PostgreSQL connection string of quoted key='value' pairs. Settings it cannot use are rejected
 * with an error that names the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include <QTemporaryDir>

#include "core/comun/configuracion.h"

namespace {

// Writes the lines to cafeteria.ini in the temporary folder, replacing any earlier content, and
// returns its path.
std::string con_ajustes(const QTemporaryDir& dir, const std::string& lineas)
{
    std::string ruta = dir.filePath("cafeteria.ini").toStdString();
    std::ofstream(ruta) << lineas;
    return ruta;
}

TEST(BaseDatosConfig, ElArchivoPorDefectoOElServidorQueNombra)
{
    QTemporaryDir dir;
    const std::string archivo = "/datos/sistema.db";
    struct Caso {
        const char* lineas;
        std::string esperado;
    };
    // An empty file and an explicit sqlite setting both give the file path; pg_ keys are then
    // ignored.
    const Caso casos[] = {
        {"", archivo},
        {"base_datos=sqlite\npg_servidor=ignorado\n", archivo},
        {"base_datos = postgresql\npg_servidor=192.168.0.10\npg_puerto=5433\npg_base=cafe\npg_usuario=caja\n",
         "postgresql:host='192.168.0.10' port='5433' dbname='cafe' "
         "user='caja'"},
        {"base_datos=postgresql\npg_servicio=cafe\n", "postgresql:service='cafe'"},
        // A value cannot add a setting of its own, such as a password or
        // another server: blanks, quotes and backslashes stay inside it.
        {"base_datos=postgresql\npg_base=cafe' password='x\npg_usuario=a\\b c\n",
         "postgresql:dbname='cafe\\' password=\\'x' user='a\\\\b c'"},
    };
    for (const Caso& c : casos) EXPECT_EQ(leer_base_datos(con_ajustes(dir, c.lineas), archivo), c.esperado) << c.lineas;
}

TEST(BaseDatosConfig, LoQueNoSePuedeUsarSeRechazaDiciendoPorQue)
{
    QTemporaryDir dir;
    const char* malos[] = {
        "base_datos=postgres\n",
        "base_datos=postgresql\npg_puerto=54x\n",
        "base_datos=postgresql\npg_puerto=70000\n",
        "base_datos=postgresql\npg_contrasena=secreta\n",
    };
    for (const char* lineas : malos) {
        try {
            leer_base_datos(con_ajustes(dir, lineas), "sistema.db");
            // Reaching here means the bad setting was accepted.
            ADD_FAILURE() << "aceptó " << lineas;
        } catch (const std::runtime_error& e) {
            // The message must name the settings file and never echo a password value.
            EXPECT_NE(std::string(e.what()).find("cafeteria.ini"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("secreta"), std::string::npos) << "la contraseña en el mensaje";
        }
    }
}

}  // namespace
