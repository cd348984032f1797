#include <gtest/gtest.h>

#include <filesystem>

#include <sqlite3.h>

#include "soporte/entorno.h"
#include "store/cierre_datos.h"
#include "store/store.h"

namespace {

std::vector<std::string> columnas(Conexion& c, const std::string& tabla)
{
    std::vector<std::string> nombres;
    for (const Fila& f : c.ejecutar("PRAGMA table_info(" + tabla + ")")) nombres.push_back(texto(f[1]));
    return nombres;
}

using Columnas = std::vector<std::string>;

class Esquema : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Rutas rutas = Rutas::desde_base(dir.path().toStdString());
};

TEST_F(Esquema, ArchivoNuevoTieneLasSieteTablasYLasColumnasEnOrden)
{
    ASSERT_FALSE(std::filesystem::exists(rutas.DB_DIR));
    auto c = conectar(rutas);
    EXPECT_TRUE(std::filesystem::exists(rutas.DB_PATH));
    EXPECT_EQ(columnas(*c, "pagos"), (Columnas{"id", "tipo", "monto", "fecha"}));
    EXPECT_EQ(columnas(*c, "cierres_caja"), (Columnas{"fecha", "total", "horario_ultimo_cierre"}));
    EXPECT_EQ(columnas(*c, "usuarios"), (Columnas{"id", "usuario", "contraseña", "rol"}));
    EXPECT_EQ(columnas(*c, "categorias"), (Columnas{"id", "nombre"}));
    EXPECT_EQ(columnas(*c, "productos"), (Columnas{"id", "nombre", "precio", "categoria_id", "ventas"}));
    EXPECT_EQ(columnas(*c, "mesas"), (Columnas{"id", "numero", "pos_x", "pos_y", "ancho", "alto", "sector", "estado",
                                               "descuento", "observacion"}));
    EXPECT_EQ(columnas(*c, "pedidos_mesa"), (Columnas{"id", "mesa", "producto", "precio"}));

    // Declared types and defaults are what the stored values depend on.
    auto info = c->ejecutar("PRAGMA table_info(mesas)");
    EXPECT_EQ(texto(info[4][2]), "INTEGER");
    EXPECT_EQ(texto(info[4][4]), "80");
    EXPECT_EQ(texto(info[6][4]), "'Salón'");
    EXPECT_EQ(texto(info[9][4]), "''");
    EXPECT_EQ(texto(c->ejecutar("PRAGMA table_info(pedidos_mesa)")[1][2]), "INTEGER");
}

TEST_F(Esquema, ArchivoAntiguoGanaLasColumnasYSusFilasLeenLosValoresPorDefecto)
{
    std::filesystem::create_directories(rutas.DB_DIR);
    {
        Conexion c(rutas.DB_PATH);
        c.ejecutar(
            "CREATE TABLE productos (id INTEGER PRIMARY KEY AUTOINCREMENT, nombre TEXT, precio REAL,"
            " categoria_id INTEGER)");
        c.ejecutar(
            "CREATE TABLE mesas (id INTEGER PRIMARY KEY AUTOINCREMENT, numero TEXT UNIQUE, pos_x INTEGER,"
            " pos_y INTEGER, ancho INTEGER DEFAULT 80, alto INTEGER DEFAULT 50,"
            " sector TEXT DEFAULT 'Salón', estado TEXT DEFAULT 'libre')");
        c.ejecutar("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Café', 2.5, 1)");
        c.ejecutar("INSERT INTO mesas (numero, pos_x, pos_y) VALUES ('5', 1, 2)");
    }
    auto c = conectar(rutas);
    EXPECT_EQ(columnas(*c, "productos").back(), "ventas");
    EXPECT_EQ(columnas(*c, "mesas"), (Columnas{"id", "numero", "pos_x", "pos_y", "ancho", "alto", "sector", "estado",
                                               "descuento", "observacion"}));
    auto p = c->ejecutar("SELECT ventas FROM productos");
    EXPECT_EQ(entero(p[0][0]), 0);
    auto m = c->ejecutar("SELECT descuento, observacion, estado FROM mesas");
    EXPECT_EQ(entero(m[0][0]), 0);
    EXPECT_EQ(texto(m[0][1]), "");
    EXPECT_EQ(texto(m[0][2]), "libre");
}

TEST_F(Esquema, SegundaPuestaAlDiaNoCambiaNadaNiEscribe)
{
    conectar(rutas);
    Filas antes;
    {
        Conexion c(rutas.DB_PATH);
        antes = c.ejecutar("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    }
    std::string salida = salida_de([&] { conectar(rutas); });
    EXPECT_EQ(salida, "");
    Conexion c(rutas.DB_PATH);
    EXPECT_EQ(c.ejecutar("SELECT type, name, sql FROM sqlite_master ORDER BY name"), antes);
}

// Changes made behind the program's back since the file was last set up:
// the next connection brings the file back to the full schema.
struct CambioAMano {
    const char* nombre;
    const char* sentencia;
};

void PrintTo(const CambioAMano& c, std::ostream* os) { *os << c.nombre; }

class EsquemaCambiado : public Esquema, public ::testing::WithParamInterface<CambioAMano> {
protected:
    Filas objetos(Conexion& c) { return c.ejecutar("SELECT type, name, sql FROM sqlite_master ORDER BY name"); }
};

TEST_P(EsquemaCambiado, SePoneAlDiaOtraVez)
{
    Filas completos;
    {
        auto c = conectar(rutas);
        completos = objetos(*c);
        c->ejecutar(GetParam().sentencia);
        ASSERT_NE(objetos(*c), completos);
    }
    auto c = conectar(rutas);
    EXPECT_EQ(objetos(*c), completos);
}

INSTANTIATE_TEST_SUITE_P(Casos, EsquemaCambiado,
                         ::testing::Values(CambioAMano{"IndiceBorrado", "DROP INDEX idx_productos_nombre"},
                                           CambioAMano{"TablaBorrada", "DROP TABLE pedidos_mesa"},
                                           CambioAMano{"ColumnaBorrada", "ALTER TABLE mesas DROP COLUMN observacion"}),
                         [](const ::testing::TestParamInfo<CambioAMano>& info) {
                             return std::string(info.param.nombre);
                         });

class RutinaConsulta : public BaseTemporal {};

TEST_F(RutinaConsulta, DuplicadoEscribeLaLineaYDevuelveFalloSinFilas)
{
    ASSERT_TRUE(ejecutar_consulta(rutas.DB_PATH, "INSERT INTO categorias (nombre) VALUES (?)", {"Bebidas"},
                                  "Error de base de datos: ")
                    .ok);
    Resultado r;
    std::string salida = salida_de([&] {
        r = ejecutar_consulta(rutas.DB_PATH, "INSERT INTO categorias (nombre) VALUES (?)", {"Bebidas"},
                              "Error de base de datos: ");
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.filas.empty());
    EXPECT_EQ(r.error, "UNIQUE constraint failed: categorias.nombre");
    EXPECT_EQ(salida, "Error de base de datos: UNIQUE constraint failed: categorias.nombre\n");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM categorias")[0][0], Valor(1LL));
}

TEST_F(RutinaConsulta, DevuelveLasFilasConLasColumnasEnOrden)
{
    sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Té', 3.0, 2)");
    auto r =
        ejecutar_consulta(rutas.DB_PATH, "SELECT precio, nombre FROM productos WHERE nombre = ?", {"Té"}, "Error: ");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0], (Fila{3.0, std::string("Té")}));
}

TEST_F(RutinaConsulta, ArchivoQueNoSePuedeAbrirLanzaSinEscribir)
{
    std::string salida = salida_de([&] {
        EXPECT_THROW(ejecutar_consulta(rutas.BASE_DIR + "/no/existe/sistema.db", "SELECT 1", {}, "Error: "), ErrorBD);
    });
    EXPECT_EQ(salida, "");
}

TEST_F(RutinaConsulta, UnaSolaSentenciaPorLlamada)
{
    auto r = salida_de([&] {
        auto res = ejecutar_consulta(rutas.DB_PATH, "DELETE FROM pagos; DROP TABLE pagos", {}, "Error: ");
        EXPECT_FALSE(res.ok);
    });
    EXPECT_FALSE(sql("SELECT name FROM sqlite_master WHERE name = 'pagos'").empty());
}

// A statement that fails at any stage is finalized at once: one left behind
// keeps its connection, the connection's memory and the file open for good.
TEST_F(RutinaConsulta, SentenciaFallidaNoQuedaAbierta)
{
    struct Caso {
        const char* sql;
        Parametros params;
    };
    const Caso casos[] = {
        {"SELECT 1; SELECT 2", {}},
        {"SELEC 1", {}},
        {"SELECT ?", {1LL, 2LL}},
        {"INSERT INTO categorias (id, nombre) VALUES (1, 'a')", {}},
    };
    Conexion c(rutas.DB_PATH);
    c.ejecutar("INSERT INTO categorias (id, nombre) VALUES (1, 'a')");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        EXPECT_THROW(c.ejecutar(caso.sql, caso.params), ErrorBD);
        EXPECT_EQ(sqlite3_next_stmt(c.crudo(), nullptr), nullptr);
    }
}

TEST_F(RutinaConsulta, TransaccionFallidaNoDejaNada)
{
    std::vector<Paso> pasos = {
        {"INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {"Efectivo", 5.0, "2026-03-14 10:00:00"}},
        {"INSERT INTO categorias (id, nombre) VALUES (1, 'a')", {}},
        {"INSERT INTO categorias (id, nombre) VALUES (1, 'b')", {}},
    };
    std::string salida = salida_de([&] { EXPECT_FALSE(ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error: ").ok); });
    EXPECT_EQ(salida, "Error: UNIQUE constraint failed: categorias.id\n");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos")[0][0], Valor(0LL));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM categorias")[0][0], Valor(0LL));
}

// The table name goes into an INTEGER column: numbers become numbers, other
// names stay text, and a lookup by the name as text finds both again.
TEST_F(RutinaConsulta, NombresDeMesaSeEncuentranPorNombre)
{
    for (std::string mesa : {"Barra", "12"})
        ejecutar_consulta(rutas.DB_PATH, "INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?)",
                          {mesa, "Café " + mesa, 2.0}, "Error: ");
    EXPECT_EQ(sql("SELECT typeof(mesa) FROM pedidos_mesa ORDER BY id")[0][0], Valor(std::string("text")));
    EXPECT_EQ(sql("SELECT typeof(mesa) FROM pedidos_mesa ORDER BY id")[1][0], Valor(std::string("integer")));
    for (std::string mesa : {"Barra", "12"}) {
        auto r =
            ejecutar_consulta(rutas.DB_PATH, "SELECT producto FROM pedidos_mesa WHERE mesa = ?", {mesa}, "Error: ");
        ASSERT_EQ(r.filas.size(), 1u);
        EXPECT_EQ(texto(r.filas[0][0]), "Café " + mesa);
    }
}

}  // namespace
