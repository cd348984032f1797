/*
 * Tests copying a SQLite café base onto an empty PostgreSQL test database. Rows must arrive
 * unchanged, and id sequences must continue past ids already given out. A target that already
 * holds data is refused and left as it was, and a table foreign to the schema stops the copy with
 * nothing written. The fixture skips when the environment names no server, and it builds the
 * target only after that check.
 */
#include <optional>
#include <stdexcept>
#include <string>

#include "soporte/entorno.h"
#include "soporte/servidor_pg.h"
#include "store/esquema.h"
#include "store/motor/copia_postgresql.h"

namespace {

// A café on its SQLite file, and an empty database on the test server.
class CopiaAlServidor : public BaseTemporal {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        const auto servidor = servidor_pg_de_entorno();
        // When there is no server, the test is skipped before destino is built, so the test body
        // never runs.
        if (!servidor) GTEST_SKIP() << SIN_SERVIDOR;
        destino.emplace(*servidor);
    }

    // Each call opens a new connection to the server database.
    Filas en_servidor(const std::string& sentencia) { return Conexion(destino->db_path()).ejecutar(sentencia); }

    // Returns the runtime_error's message; a copy that succeeds records a failure and returns an
    // empty text.
    std::string copiar_esperando_error()
    {
        try {
            copiar_a_postgresql(rutas.DB_PATH, destino->db_path(), crear_y_actualizar_tablas);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        ADD_FAILURE() << "la copia no falló";
        return {};
    }

    std::optional<BaseDePrueba> destino;
};

// A name with both quote kinds, statement text, placeholder marks, a backslash and non-ASCII
// letters, which must arrive byte for byte.
const std::string HOSTIL = "Té \"x'); DROP TABLE productos;-- ? $1 \\ ñ 😀";

TEST_F(CopiaAlServidor, CadaFilaLlegaIgualYLosIdsSiguenDondeQuedaron)
{
    sql("INSERT INTO categorias (nombre) VALUES ('Bebidas'), ('Borrada')");
    sql("DELETE FROM categorias WHERE nombre = 'Borrada'");  // id 2 was given out once
    // 1e308 is close to the largest double, and 0.1 has no exact binary form; both must compare
    // equal after the copy.
    sql("INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES (?, 1e308, 1, 3), ('Agua', 0.1, 1, 0)",
        {HOSTIL});
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 0.1, '2026-03-14 10:00:00'), "
        "('Tarjeta', 0.2, '2026-03-14 11:00:00')");

    const auto copiadas = copiar_a_postgresql(rutas.DB_PATH, destino->db_path(), crear_y_actualizar_tablas);

    const std::string productos = "SELECT id, nombre, precio, categoria_id, ventas FROM productos ORDER BY id";
    EXPECT_EQ(en_servidor(productos), sql(productos));
    const std::string pagos = "SELECT id, tipo, monto, fecha FROM pagos ORDER BY id";
    EXPECT_EQ(en_servidor(pagos), sql(pagos));
    bool con_productos = false;
    // The copy's report must list productos with two rows.
    for (const TablaCopiada& t : copiadas) con_productos |= t.nombre == "productos" && t.filas == 2;
    EXPECT_TRUE(con_productos);
    // The next category takes 3, as it would have on the file: an id once
    // given out is not given again.
    Conexion(destino->db_path()).ejecutar("INSERT INTO categorias (nombre) VALUES ('Nueva')");
    EXPECT_EQ(en_servidor("SELECT id FROM categorias WHERE nombre = 'Nueva'"), (Filas{{3LL}}));
    // The substring search sees the copied names.
    EXPECT_EQ(en_servidor("SELECT count(*) FROM productos WHERE LOWER(nombre) LIKE LOWER('%drop table%')"),
              (Filas{{1LL}}));
}

TEST_F(CopiaAlServidor, UnaBaseConDatosSeRechazaYQuedaComoEstaba)
{
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 5, '2026-03-14 10:00:00')");
    // The first copy fills the server. The second copy sees one more payment on the file and must
    // fail, leaving only the 5.
    copiar_a_postgresql(rutas.DB_PATH, destino->db_path(), crear_y_actualizar_tablas);
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 7, '2026-03-14 11:00:00')");

    const std::string motivo = copiar_esperando_error();

    EXPECT_NE(motivo.find("no está vacía"), std::string::npos) << motivo;
    EXPECT_EQ(en_servidor("SELECT monto FROM pagos"), (Filas{{5.0}}));
}

TEST_F(CopiaAlServidor, UnaTablaQueNoEsDelProgramaNoDejaNadaCopiado)
{
    sql("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 5, '2026-03-14 10:00:00')");
    // An extra table, with a quote and statement text in its name, must stop the copy before pagos
    // gets any row on the server.
    sql("CREATE TABLE \"notas\"\"; DROP TABLE pagos; --\" (x TEXT)");

    const std::string motivo = copiar_esperando_error();

    EXPECT_NE(motivo.find("no es del programa"), std::string::npos) << motivo;
    EXPECT_EQ(en_servidor("SELECT count(*) FROM pagos"), (Filas{{0LL}}));
}

}  // namespace
