#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "soporte/entorno.h"
#include "store/caja/cierre_datos.h"
#include "store/catalogo/busqueda_productos.h"
#include "store/catalogo/sql_catalogo.h"
#include "store/consulta.h"
#include "store/esquema.h"
#include "store/mesas/mesas_datos.h"
#include "store/motor/dialecto.h"
#include "store/motor/esquema_servidor.h"
#include "store/motor/postgresql.h"
#include "store/venta/venta_datos.h"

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

// The query routine and the connection layer, on each engine.
class RutinaConsulta : public EnCadaMotor<BaseTemporal> {
protected:
    bool en_servidor() const { return GetParam() == Motor::Postgresql; }
};

INSTANTIATE_TEST_SUITE_P(Motores, RutinaConsulta, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(RutinaConsulta, DuplicadoEscribeLaLineaYDevuelveFalloSinFilas)
{
    ASSERT_TRUE(ejecutar_consulta(rutas.DB_PATH, "INSERT INTO categorias (nombre) VALUES (?)", {"Bebidas"},
                                  "Error de base de datos: ")
                    .ok);
    Resultado r;
    std::string salida = salida_de([&] {
        r = ejecutar_consulta(rutas.DB_PATH, "INSERT INTO categorias (nombre) VALUES (?)", {"Bebidas"},
                              "Error de base de datos: ");
    });
    const std::string mensaje = en_servidor()
                                    ? "duplicate key value violates unique constraint \"categorias_nombre_key\""
                                    : "UNIQUE constraint failed: categorias.nombre";
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.filas.empty());
    EXPECT_EQ(r.error, mensaje);
    EXPECT_EQ(salida, "Error de base de datos: " + mensaje + "\n");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM categorias")[0][0], Valor(1LL));

    // The callers tell a duplicate by SQLite's code on both engines.
    try {
        sql("INSERT INTO categorias (nombre) VALUES (?)", {"Bebidas"});
        ADD_FAILURE() << "el duplicado no falló";
    } catch (const ErrorBD& e) {
        EXPECT_EQ(e.codigo() & 0xFF, SQLITE_CONSTRAINT);
        EXPECT_EQ(e.estado(), en_servidor() ? "23505" : "");
        EXPECT_FALSE(e.sin_servidor());
    }
}

TEST_P(RutinaConsulta, DevuelveLasFilasConLasColumnasEnOrden)
{
    sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Té', 3.0, 2)");
    auto r =
        ejecutar_consulta(rutas.DB_PATH, "SELECT precio, nombre FROM productos WHERE nombre = ?", {"Té"}, "Error: ");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(r.filas[0], (Fila{3.0, std::string("Té")}));
}

// Every kind of value comes back as it went in, in its own type: the
// extremes of both number types, the infinities, and texts that look like
// SQL or like numbers.
TEST_P(RutinaConsulta, LosValoresVuelvenIgualesYDelMismoTipo)
{
    sql("CREATE TABLE valores (orden BIGINT, e BIGINT, r DOUBLE PRECISION, t TEXT)");
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Fila> filas = {
        {1LL, std::numeric_limits<long long>::max(), 1e308, std::string("O'Brien \"?\" -- ?1 /* ? */")},
        {2LL, std::numeric_limits<long long>::min(), -1e308, std::string("Café ñandú ☕")},
        {3LL, 0LL, 0.1, std::string("1e308")},
        {4LL, -1LL, 5e-324, std::string("")},
        {5LL, 42LL, inf, std::string("NULL")},
        {6LL, 7LL, -inf, std::monostate{}},
        {7LL, std::monostate{}, std::monostate{}, std::string("$1")},
    };
    for (const Fila& f : filas) sql("INSERT INTO valores (orden, e, r, t) VALUES (?, ?, ?, ?)", f);
    EXPECT_EQ(sql("SELECT orden, e, r, t FROM valores ORDER BY orden"), filas);
    // A hostile text is found by itself, not read as SQL.
    EXPECT_EQ(sql("SELECT orden FROM valores WHERE t = ? AND t <> '?'", {std::get<std::string>(filas[0][3])}),
              (Filas{{1LL}}));
}

// Numbered placeholders may come in any order and repeat; a bare one takes
// the number after the largest before it.
TEST_P(RutinaConsulta, ParametrosNumeradosEnOtroOrden)
{
    sql("INSERT INTO pagos (fecha, tipo, monto) VALUES (?3, ?1, ?2)", {"Efectivo", 2.5, "2026-03-14 10:00:00"});
    EXPECT_EQ(sql("SELECT tipo, monto, fecha FROM pagos"),
              (Filas{{std::string("Efectivo"), 2.5, std::string("2026-03-14 10:00:00")}}));
    EXPECT_EQ(sql("SELECT ?2 || ?1 || ?2, ?", {"a", "b", "c"}), (Filas{{std::string("bab"), std::string("c")}}));
    // Where nothing tells a value's type, a number's own type does.
    EXPECT_EQ(sql("SELECT ? IS NULL, -?", {7LL, 2.5}), (Filas{{0LL, -2.5}}));
}

// The server's text order and case folding are SQLite's: only A-Z fold, and
// names sort by their bytes.
TEST_P(RutinaConsulta, BusquedaPliegaSoloAsciiYOrdenaPorBytes)
{
    for (const char* nombre : {"cafetera", "Café", "CAFÉ", "Zumo", "Éclair", "C:\\temp"})
        sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES (?, 1.0, 1, 0)", {nombre});
    struct Caso {
        const char* texto;
        std::vector<std::string> nombres;
    };
    const Caso casos[] = {
        {"CAF", {"CAFÉ", "Café", "cafetera"}},
        {"café", {"Café"}},
        {"É", {"CAFÉ", "Éclair"}},
        {"", {"C:\\temp", "CAFÉ", "Café", "Zumo", "cafetera", "Éclair"}},
        {":\\t", {"C:\\temp"}},
        {"_a", {"CAFÉ", "Café", "cafetera", "Éclair"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const Resultado r = buscar_productos_pedido(rutas.DB_PATH, caso.texto, "Error: ");
        ASSERT_TRUE(r.ok) << r.error;
        std::vector<std::string> nombres;
        for (const Fila& f : r.filas) nombres.push_back(texto(f.at(0)));
        EXPECT_EQ(nombres, caso.nombres);
    }
}

TEST_P(RutinaConsulta, BaseQueNoSePuedeAbrirLanzaSinEscribir)
{
    const std::string ruta = en_servidor() ? "postgresql:host=" + rutas.BASE_DIR + "/no/existe dbname=cafe"
                                           : rutas.BASE_DIR + "/no/existe/sistema.db";
    std::string salida = salida_de([&] {
        try {
            ejecutar_consulta(ruta, "SELECT 1", {}, "Error: ");
            ADD_FAILURE() << "abrió " << ruta;
        } catch (const ErrorBD& e) {
            // The windows word a server out of reach apart, with libpq's
            // reason, trimmed.
            EXPECT_EQ(e.sin_servidor(), en_servidor());
            const std::string motivo = e.what();
            if (en_servidor()) {
                EXPECT_NE(motivo.find("/no/existe/.s.PGSQL."), std::string::npos) << motivo;
            }
            EXPECT_FALSE(motivo.empty() || std::isspace(static_cast<unsigned char>(motivo.back()))) << motivo;
        }
    });
    EXPECT_EQ(salida, "");
}

TEST_P(RutinaConsulta, UnaSolaSentenciaPorLlamada)
{
    auto r = salida_de([&] {
        auto res = ejecutar_consulta(rutas.DB_PATH, "DELETE FROM pagos; DROP TABLE pagos", {}, "Error: ");
        EXPECT_FALSE(res.ok);
    });
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{0LL}}));
}

TEST_P(RutinaConsulta, TransaccionFallidaNoDejaNada)
{
    std::vector<Paso> pasos = {
        {"INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {"Efectivo", 5.0, "2026-03-14 10:00:00"}},
        {"INSERT INTO categorias (id, nombre) VALUES (1, 'a')", {}},
        {"INSERT INTO categorias (id, nombre) VALUES (1, 'b')", {}},
    };
    std::string salida = salida_de([&] { EXPECT_FALSE(ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error: ").ok); });
    EXPECT_EQ(salida, en_servidor() ? "Error: duplicate key value violates unique constraint \"categorias_pkey\"\n"
                                    : "Error: UNIQUE constraint failed: categorias.id\n");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos")[0][0], Valor(0LL));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM categorias")[0][0], Valor(0LL));
}

// The table name goes into an INTEGER column: numbers become numbers, other
// names stay text, and a lookup by the name as text finds both again.
TEST_P(RutinaConsulta, NombresDeMesaSeEncuentranPorNombre)
{
    for (std::string mesa : {"Barra", "12"})
        ejecutar_consulta(rutas.DB_PATH, "INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?)",
                          {mesa, "Café " + mesa, 2.0}, "Error: ");
    if (!en_servidor()) {
        EXPECT_EQ(sql("SELECT typeof(mesa) FROM pedidos_mesa ORDER BY id")[0][0], Valor(std::string("text")));
        EXPECT_EQ(sql("SELECT typeof(mesa) FROM pedidos_mesa ORDER BY id")[1][0], Valor(std::string("integer")));
    }
    for (std::string mesa : {"Barra", "12"}) {
        auto r =
            ejecutar_consulta(rutas.DB_PATH, "SELECT producto FROM pedidos_mesa WHERE mesa = ?", {mesa}, "Error: ");
        ASSERT_EQ(r.filas.size(), 1u);
        EXPECT_EQ(texto(r.filas[0][0]), "Café " + mesa);
    }
}

// Rows are handed over one at a time; a reader that stops half-way (it
// threw) leaves the connection ready for the next statement.
TEST_P(RutinaConsulta, FilasQueSeDejanDeLeerNoTrabanLaConexion)
{
    Conexion c(rutas.DB_PATH);
    for (int i = 0; i < 3; ++i) c.ejecutar("INSERT INTO categorias (nombre) VALUES (?)", {"c" + std::to_string(i)});
    std::vector<std::string> leidas;
    {
        Sentencia s(c, "SELECT nombre FROM categorias ORDER BY id");
        EXPECT_THROW(s.cada_fila([&](const Fila& f) {
            leidas.push_back(texto(f.at(0)));
            throw std::runtime_error("basta");
        }),
                     std::runtime_error);
    }
    EXPECT_EQ(leidas, std::vector<std::string>{"c0"});
    EXPECT_EQ(c.ejecutar("SELECT COUNT(*) FROM categorias"), (Filas{{3LL}}));
}

// After a category is deleted, the next one takes the highest id left plus
// one, on either engine's sequence, as the administration window does it.
TEST_P(RutinaConsulta, CategoriaBorradaDevuelveSuNumero)
{
    for (const char* nombre : {"a", "b", "c"}) sql("INSERT INTO categorias (nombre) VALUES (?)", {nombre});
    ASSERT_TRUE(
        ejecutar_en_transaccion(rutas.DB_PATH,
                                {{sql_catalogo::BORRAR_CATEGORIA, {3LL}},
                                 {dialecto(rutas.DB_PATH).bajar_secuencia("categorias"), {std::string("categorias")}}},
                                "Error: ")
            .ok);
    sql(sql_catalogo::NUEVA_CATEGORIA, {"d"});
    EXPECT_EQ(sql("SELECT id, nombre FROM categorias ORDER BY id"),
              (Filas{{1LL, std::string("a")}, {2LL, std::string("b")}, {3LL, std::string("d")}}));
}

// SQLite's total(): a real, and 0.0 over no rows.
TEST_P(RutinaConsulta, TotalSumaRealesYCeroSinFilas)
{
    EXPECT_EQ(sql("SELECT total(monto) FROM pagos"), (Filas{{0.0}}));
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 2, 'x'), ('Efectivo', 0.5, 'x'), "
        "('Efectivo', NULL, 'x')");
    EXPECT_EQ(sql("SELECT total(monto) FROM pagos"), (Filas{{2.5}}));
}

// A statement that fails at any stage is finalized at once: one left behind
// keeps its connection, the connection's memory and the file open for good.
class SentenciasSqlite : public BaseTemporal {};

TEST_F(SentenciasSqlite, FallidaNoQuedaAbierta)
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

// What only a server does.
class SoloServidor : public BaseTemporal {
protected:
    SoloServidor() : BaseTemporal(Motor::Postgresql) {}
};

// A deadlock or a serialization failure cancels one transaction; the group
// runs again, condition included, a bounded number of times. The failures
// are the server's own, raised from the condition.
TEST_F(SoloServidor, InterbloqueoRepiteElGrupoPocasVeces)
{
    struct Caso {
        const char* estado;
        int fallos;
        bool ok;
        int intentos;
    };
    const Caso casos[] = {{"40001", 2, true, 3}, {"40P01", 3, true, 4}, {"40P01", 9, false, 4}, {"55P03", 1, false, 1}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.estado) + " x" + std::to_string(caso.fallos));
        sql("DELETE FROM pagos");
        int intentos = 0;
        const Condicion fallar = [&](Conexion& c) -> std::optional<std::string> {
            c.ejecutar("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Intento', 1.0, 'x')");
            if (++intentos <= caso.fallos)
                c.ejecutar(std::string("DO $$ BEGIN RAISE EXCEPTION 'cancelada' USING ERRCODE = '") + caso.estado
                           + "'; END $$");
            return std::nullopt;
        };
        Resultado r;
        salida_de([&] {
            r = ejecutar_en_transaccion(rutas.DB_PATH, {{"INSERT INTO categorias (nombre) VALUES ('a')", {}}},
                                        "Error: ", ESPERA_CONSULTA_MS, fallar);
        });
        EXPECT_EQ(r.ok, caso.ok) << r.error;
        EXPECT_EQ(intentos, caso.intentos);
        // Only the attempt that went through left its rows.
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{caso.ok ? 1LL : 0LL}}));
        sql("DELETE FROM categorias");
    }
}

// Terminals that start at once on a new database set it up one after the
// other: creating the same tables side by side would collide in the
// server's catalogue.
TEST_F(SoloServidor, PuestasAlDiaSimultaneasNoChocan)
{
    sql("DROP TABLE version_esquema");
    for (const char* tabla : {"ventas_lineas", "ventas_partes", "ventas", "pedidos_mesa", "productos"})
        sql(std::string("DROP TABLE ") + tabla);
    std::vector<std::string> errores;
    std::mutex m;
    constexpr int TERMINALES = 4;
    std::vector<std::thread> terminales;
    terminales.reserve(TERMINALES);
    for (int i = 0; i < TERMINALES; ++i)
        terminales.emplace_back([&] {
            try {
                Conexion c(rutas.DB_PATH);
                crear_y_actualizar_tablas(c);
            } catch (const ErrorBD& e) {
                const std::lock_guard<std::mutex> cerrojo(m);
                errores.push_back(e.what());
            }
        });
    for (std::thread& t : terminales) t.join();
    EXPECT_EQ(errores, std::vector<std::string>{});
    EXPECT_EQ(sql("SELECT version FROM version_esquema").size(), 1u);
}

// Whatever the connection string says, texts travel in UTF-8 and the server
// knows the program by name. A locked row is waited for as long as asked,
// inside the transaction only: the session keeps no setting of its own,
// which a pooler could hand on to another terminal.
TEST_F(SoloServidor, ConexionEnUtf8ConNombreYEspera)
{
    Conexion c(rutas.DB_PATH + " client_encoding=LATIN1 application_name=otro", 1234);
    const char* const ajustes =
        "SELECT current_setting('client_encoding'), current_setting('application_name'), "
        "current_setting('lock_timeout')";
    {
        Transaccion t(c);
        EXPECT_EQ(c.ejecutar(ajustes), (Filas{{std::string("UTF8"), std::string("cafeteria"), std::string("1234ms")}}));
    }
    EXPECT_EQ(c.ejecutar(ajustes), (Filas{{std::string("UTF8"), std::string("cafeteria"), std::string("0")}}));
    EXPECT_EQ(c.ejecutar("SELECT length(?)", {"ñandú"}), (Filas{{5LL}}));
}

// A connection the server drops (stopped, restarted, cut off) in the middle
// of a transaction fails its next statement as a lost server, which the
// windows word apart; a reading outside a transaction is sent again on a
// new session instead.
TEST_F(SoloServidor, ConexionPerdidaEsServidorPerdido)
{
    Conexion c(rutas.DB_PATH);
    const auto cortar = [&] {
        const long long pid = entero(c.ejecutar("SELECT pg_backend_pid()").at(0).at(0));
        Conexion(rutas.DB_PATH + " connect_timeout=9").ejecutar("SELECT pg_terminate_backend(?)", {pid});
    };
    cortar();
    EXPECT_EQ(c.ejecutar("SELECT 1"), (Filas{{1LL}}));
    Transaccion t(c);
    cortar();
    try {
        c.ejecutar("SELECT 1");
        ADD_FAILURE() << "la conexión cortada siguió respondiendo";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.sin_servidor()) << e.estado() << " " << e.what();
        EXPECT_EQ(e.codigo(), SQLITE_IOERR) << e.what();
    }
}

// Both searches that lose the server halfway say so in the words of every
// other action, not with the library's bare message. The products are read
// through a view that cuts its own connection.
TEST_F(SoloServidor, BusquedaConServidorPerdidoLoDiceComoTodas)
{
    sql("INSERT INTO categorias (id, nombre) VALUES (1, 'Bebidas')");
    sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES ('Café', 1.0, 1, 0)");
    sql("ALTER TABLE productos RENAME TO productos_guardados");
    sql("CREATE FUNCTION cortar() RETURNS boolean LANGUAGE sql AS 'SELECT pg_terminate_backend(pg_backend_pid())'");
    sql("CREATE VIEW productos AS SELECT * FROM productos_guardados WHERE cortar()");
    const std::pair<const char*, std::function<Resultado()>> busquedas[] = {
        {"pedido", [&] { return buscar_productos_pedido(rutas.DB_PATH, "caf", "Error: "); }},
        {"admin", [&] { return buscar_productos_admin(rutas.DB_PATH, "caf", 0, 50, "Error: "); }},
    };
    for (const auto& busqueda : busquedas) {
        SCOPED_TRACE(busqueda.first);
        Resultado r;
        const std::string salida = salida_de([&] { r = busqueda.second(); });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(TEXTO_SIN_SERVIDOR, 0), 0u) << r.error;
        EXPECT_EQ(salida, "Error: " + r.error + "\n");
    }
}

// A user who may create tables but not add extensions (not the database's
// owner) sets the database up all the same, without the trigram index, and
// the searches still find what they find with it.
TEST_F(SoloServidor, SinPermisoDeExtensionesSeCreaTodoLoDemas)
{
    const std::string servidor = *servidor_pg_de_entorno();
    Conexion(servidor).ejecutar(
        "DO $$ BEGIN CREATE ROLE cajero_prueba LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    const BaseDePrueba base(servidor);
    Conexion(base.db_path()).ejecutar("GRANT CREATE ON SCHEMA public TO cajero_prueba");
    const std::string como_cajero = base.db_path() + " user=cajero_prueba";
    {
        Conexion c(como_cajero);
        ASSERT_NO_THROW(crear_y_actualizar_tablas(c));
        EXPECT_EQ(c.ejecutar("SELECT count(*) FROM pg_extension WHERE extname = 'pg_trgm'"), (Filas{{0LL}}));
        c.ejecutar("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES ('Café', 1.0, 1, 0)");
    }
    const Resultado r = buscar_productos_pedido(como_cajero, "caf", "Error: ");
    EXPECT_EQ(r.filas, (Filas{{std::string("Café"), 1.0}}));
}

// A database whose locale folds or sorts other than SQLite is refused with
// what to do about it, ICU's rules under the name C too.
TEST_F(SoloServidor, BaseConOtroLocaleSeRechaza)
{
    const std::string servidor = *servidor_pg_de_entorno();
    for (const char* locale : {"LC_COLLATE 'C.utf8' LC_CTYPE 'C.utf8'", "LC_COLLATE 'C' LC_CTYPE 'C.utf8'",
                               "LOCALE 'C' LOCALE_PROVIDER icu ICU_LOCALE 'und'"}) {
        SCOPED_TRACE(locale);
        Conexion(servidor).ejecutar("DROP DATABASE IF EXISTS prueba_locale");
        Conexion(servidor).ejecutar(std::string("CREATE DATABASE prueba_locale TEMPLATE template0 ENCODING 'UTF8' ")
                                    + locale);
        try {
            Conexion c(servidor + " dbname=prueba_locale");
            crear_y_actualizar_tablas(c);
            ADD_FAILURE() << "aceptó la base";
        } catch (const ErrorBD& e) {
            EXPECT_NE(std::string(e.what()).find("--locale=C --encoding=UTF8"), std::string::npos) << e.what();
        }
        Conexion(servidor).ejecutar("DROP DATABASE prueba_locale WITH (FORCE)");
    }
}

// Statement texts as the server takes them.
TEST(MarcadoresNumerados, ComoLosNumeraSqlite)
{
    struct Caso {
        const char* sqlite;
        const char* servidor;
        int parametros;
    };
    const Caso casos[] = {
        {"SELECT ?, ?", "SELECT $1, $2", 2},
        {"WHERE a >= ?1 AND a < ?2 AND b = ?1", "WHERE a >= $1 AND a < $2 AND b = $1", 2},
        {"VALUES (?3, ?, ?1)", "VALUES ($3, $4, $1)", 4},
        {"SELECT '?', \"?\", ? -- ?\n, ?", "SELECT '?', \"?\", $1 -- ?\n, $2", 2},
        {"SELECT 'it''s ?', ? /* ? */", "SELECT 'it''s ?', $1 /* ? */", 1},
        {"SELECT 1", "SELECT 1", 0},
        {"SELECT ?10", "SELECT $10", 10},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sqlite);
        const TextoServidor t = marcadores_numerados(caso.sqlite);
        EXPECT_EQ(t.sql, caso.servidor);
        EXPECT_EQ(t.parametros, caso.parametros);
    }
}

TEST(TextoParaServidor, NumerosSinLocaleYExactos)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<Valor, std::string> casos[] = {
        {Valor(-9223372036854775807LL - 1), "-9223372036854775808"},
        {Valor(0.1), "0.1"},
        {Valor(1e308), "1e+308"},
        {Valor(2.5), "2.5"},
        {Valor(inf), "Infinity"},
        {Valor(-inf), "-Infinity"},
        {Valor(std::nan("")), "NaN"},
        {Valor(std::string("1,5")), "1,5"},
    };
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(texto_para_servidor(valor), esperado);
}

// The schema set-up's texts in the server's types.
TEST(ParaPostgresql, TiposDelServidor)
{
    const std::pair<const char*, const char*> casos[] = {
        {"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT)",
         "CREATE TABLE t (id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, n TEXT)"},
        {"CREATE TABLE t (a INTEGER NOT NULL, b REAL, c INTEGER DEFAULT 80)",
         "CREATE TABLE t (a BIGINT NOT NULL, b DOUBLE PRECISION, c BIGINT DEFAULT 80)"},
        {"CREATE TABLE t (numero INTEGER PRIMARY KEY, pago_id INTEGER NOT NULL UNIQUE REFERENCES pagos (id))",
         "CREATE TABLE t (numero BIGINT PRIMARY KEY, pago_id BIGINT NOT NULL UNIQUE)"},
        {"CREATE TABLE p (id INTEGER, categoria_id INTEGER, FOREIGN KEY (categoria_id) REFERENCES categorias (id))",
         "CREATE TABLE p (id BIGINT, categoria_id BIGINT)"},
        {"CREATE TABLE pedidos_mesa (id INTEGER, mesa INTEGER, precio REAL)",
         "CREATE TABLE pedidos_mesa (id BIGINT, mesa TEXT, precio DOUBLE PRECISION)"},
        {"ALTER TABLE productos ADD COLUMN ventas INTEGER DEFAULT 0",
         "ALTER TABLE productos ADD COLUMN ventas BIGINT DEFAULT 0"},
        {"CREATE TABLE t (realidad TEXT, enteros TEXT)", "CREATE TABLE t (realidad TEXT, enteros TEXT)"},
    };
    for (const auto& [sqlite, servidor] : casos) EXPECT_EQ(para_postgresql(sqlite), servidor);
}

}  // namespace

// A server out of reach fails a sale and the table operations with the
// words every window uses for it, not with the library's bare message (and
// not with an exception that each window words its own way).
TEST(ServidorFueraDeAlcance, VentaYMesaLoDicenComoTodasLasVentanas)
{
    const QTemporaryDir dir;
    const std::string db_path = "postgresql:host=" + dir.path().toStdString() + "/sin-servidor dbname=c user=c";
    PedidoActual pedido;
    pedido.mesa_actual = "5";
    pedido.order_items = {{"Café", 2.0, false}};
    const Venta venta = armar_venta(pedido.order_items, 0, "Efectivo", std::tm{}, pedido.mesa_actual);
    const std::pair<const char*, std::function<Resultado()>> acciones[] = {
        {"venta", [&] { return registrar_venta(db_path, venta); }},
        {"Ocupar Mesa", [&] { return ocupar_mesa(db_path, pedido); }},
        {"grupo",
         [&] {
             return en_transaccion(db_path, {{"SELECT 1", {}}}, {});
         }},
    };
    for (const auto& accion : acciones) {
        SCOPED_TRACE(accion.first);
        Resultado r;
        salida_de([&] { r = accion.second(); });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind(TEXTO_SIN_SERVIDOR, 0), 0u) << r.error;
    }
}
