/*
 * Provides test doubles and a database fixture. It has a clock fixed at a chosen moment, and
 * dialogs that record each box and answer from queued replies. It also has a temporary folder that
 * starts with a config file. The database fixture connects to the folder's database, or, for the
 * server engines, to a throwaway database on the PostgreSQL server; its sql opens a new connection
 * for each statement.
 */
#include "soporte/entorno.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "store/caja/cierre_datos.h"

void RelojFijo::fijar(const std::string& momento)
{
    std::tm t{};
    // The fields are read as written, with a four-digit year and months from 1, then shifted to
    // tm's conventions; any field left unparsed stays 0.
    std::sscanf(momento.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // -1 lets mktime decide for itself whether daylight saving applies.
    t.tm_isdst = -1;
    // mktime works on a copy because it normalises the fields and may move the hour across a
    // daylight-saving change; only the weekday and day of year are taken from it, so momento_
    // keeps the time exactly as written.
    std::tm normal = t;
    std::mktime(&normal);  // fills the weekday and day of the year
    t.tm_wday = normal.tm_wday;
    t.tm_yday = normal.tm_yday;
    momento_ = t;
}

void DialogosPrueba::registrar(Caja::Tipo tipo, const QString& titulo, const QString& texto)
{
    cajas.push_back({tipo, titulo, texto});
    // The box is stored before the callback runs, so al_mostrar sees it as cajas.back() alongside
    // every earlier box.
    if (al_mostrar) al_mostrar(cajas.back());
}

void DialogosPrueba::informacion(QWidget*, const QString& titulo, const QString& texto)
{
    registrar(Caja::Informacion, titulo, texto);
}

void DialogosPrueba::advertencia(QWidget*, const QString& titulo, const QString& texto)
{
    registrar(Caja::Advertencia, titulo, texto);
}

void DialogosPrueba::error(QWidget*, const QString& titulo, const QString& texto)
{
    registrar(Caja::Error, titulo, texto);
}

bool DialogosPrueba::pregunta(QWidget*, const QString& titulo, const QString& texto)
{
    registrar(Caja::Pregunta, titulo, texto);
    // Each question takes the next queued answer in order; if none is queued, the test fails and
    // the question is answered no.
    if (respuestas.empty()) {
        ADD_FAILURE() << "pregunta sin respuesta preparada: " << texto.toStdString();
        return false;
    }
    bool r = respuestas.front();
    respuestas.pop_front();
    return r;
}

std::optional<QString> DialogosPrueba::pedir_texto(QWidget*, const QString& titulo, const QString& etiqueta)
{
    registrar(Caja::Texto, titulo, etiqueta);
    if (textos.empty()) {
        ADD_FAILURE() << "entrada de texto sin respuesta preparada: " << etiqueta.toStdString();
        return std::nullopt;
    }
    auto r = textos.front();
    textos.pop_front();
    return r;
}

CarpetaTemporal::CarpetaTemporal()
    : rutas(Rutas::desde_base(dir.path().toStdString())), entorno{rutas, reloj, dialogos, abridor}
{
    // Every temporary folder starts with a config holding the initial password, written before any
    // test code runs.
    std::ofstream(rutas.CONFIG_PATH) << "contrasena_inicial=1234\n";
}

BaseTemporal::BaseTemporal(Motor m) : motor(m)
{
    if (en_servidor_pg(motor)) {
        // Through the pooler the program and the test's own statements
        // reach the database; it is made and dropped on the server itself.
        const std::optional<std::string> servidor = servidor_pg_de_entorno();
        const std::optional<std::string> acceso = motor == Motor::Pgbouncer ? pooler_pg_de_entorno() : servidor;
        // Without the needed environment variables the fixture has no database and never connects;
        // SetUp then skips the test.
        if (!servidor || !acceso) return;
        servidor_.emplace(*servidor);
        // Both the fixture's own paths and the copy held by entorno point to the new database, so
        // the program and sql() reach the same one.
        rutas.DB_PATH = entorno.rutas.DB_PATH = servidor_->db_path_por(*acceso);
    }
    conectar(rutas);
}

void BaseTemporal::SetUp()
{
    // Skips with SIN_POOLER only when the server is set but the pooler is not; otherwise it skips
    // with SIN_SERVIDOR.
    if (en_servidor_pg(motor) && !servidor_)
        GTEST_SKIP() << (motor == Motor::Pgbouncer && servidor_pg_de_entorno() ? SIN_POOLER : SIN_SERVIDOR);
}

Filas BaseTemporal::sql(const std::string& sentencia, const Parametros& params)
{
    Conexion c(rutas.DB_PATH);
    return c.ejecutar(sentencia, params);
}

void BaseTemporal::hacer_fallar(const std::string& nombre, const std::string& cuando, const std::string& mensaje)
{
    // SQLite raises the error inside the trigger itself; PostgreSQL needs a trigger function with
    // the same name, then a row trigger that calls it.
    if (motor == Motor::Sqlite) {
        sql("CREATE TRIGGER " + nombre + " " + cuando + " BEGIN SELECT RAISE(ABORT, '" + mensaje + "'); END");
        return;
    }
    sql("CREATE FUNCTION " + nombre + "() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '" + mensaje
        + "'; END$$");
    sql("CREATE TRIGGER " + nombre + " " + cuando + " FOR EACH ROW EXECUTE FUNCTION " + nombre + "()");
}

std::string salida_de(const std::function<void()>& bloque)
{
    // Flushing before the capture keeps earlier output out of it, and flushing after makes sure
    // everything the block wrote is captured.
    std::cout.flush();
    testing::internal::CaptureStdout();
    bloque();
    std::cout.flush();
    return testing::internal::GetCapturedStdout();
}
