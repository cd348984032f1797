// Putting a backup back when start-up finds the database damaged: from the
// program, after a question, with the damaged file and its journals kept
// aside; by hand, following the start-up message word for word, even with a
// journal left by a crash beside the damaged file.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "app/inicio.h"
#include "soporte/cierre.h"
#include "soporte/robustez.h"
#include "store/respaldo/respaldo_datos.h"

namespace fs = std::filesystem;

namespace {

const char* const COMPANEROS[] = {"-journal", "-wal"};

class Restaurar : public BaseCierre {
protected:
    // Two closings' copies: the last one holds the closing of the 12th. The
    // clock went back between them, so the last copy has the older stamp.
    void SetUp() override
    {
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('admin', '1234', 'admin')");
        pagar("Efectivo", 7.5, "2026-03-12 20:00:00");
        reloj.fijar("2026-03-13 21:00:00");
        respaldar(rutas, reloj);
        marcar_cerrado("2026-03-12");
        reloj.fijar("2026-03-12 21:00:00");
        ultima = respaldar(rutas, reloj);
        reloj.fijar("2026-03-14 08:00:00");
    }

    // What a crash in the middle of a large sale leaves: sold on after the
    // copy, then killed with a transaction whose pages already reached the
    // file, so its journal is hot.
    void dejar_diario_caliente()
    {
        sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO pagos (tipo, monto, fecha) SELECT 'Tarjeta', i, '2026-03-13 10:00:00' FROM n");
        esperar_hijo(lanzar_hijo([this] {
            Conexion c(rutas.DB_PATH);
            c.ejecutar("PRAGMA cache_size = 10");
            c.ejecutar("BEGIN");
            c.ejecutar("UPDATE pagos SET monto = monto + 1, tipo = 'Efectivo'");
            ::_exit(0);
        }));
    }

    void danar()
    {
        std::fstream f(rutas.DB_PATH, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f << std::string(3000, '\xAB');
    }

    static Filas leer(const std::string& archivo, const std::string& sentencia)
    {
        Conexion c(archivo);
        return c.ejecutar(sentencia);
    }

    std::string ultima;
};

// Sí: the damaged file and its journals are moved, whole, into a folder of
// their own; the copy is put in place and start-up goes on to sign-in with
// the data of that closing.
TEST_F(Restaurar, ConSiLaCopiaVuelveYLaDanadaQuedaAparte)
{
    danar();
    for (const char* c : COMPANEROS) std::ofstream(rutas.DB_PATH + c) << "diario de la base dañada " << c;
    Instantanea en_la_pregunta;
    dialogos.al_mostrar = [&](const Caja&) { en_la_pregunta = instantanea(rutas.DB_DIR); };
    dialogos.respuestas = {true};

    Arranque a(entorno);
    ASSERT_TRUE(a.iniciar());

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Pregunta);
    EXPECT_EQ(dialogos.ultima().titulo, "Restaurar copia de seguridad");
    EXPECT_EQ(dialogos.ultima().texto,
              "No se pudo abrir la base de datos:\ndatabase disk image is malformed\n\n"
              "¿Restaurar la copia del 12/03/2026 21:00:00?");
    ASSERT_NE(a.login_window(), nullptr);
    EXPECT_TRUE(a.login_window()->isVisible());

    const std::string apartada = rutas.DB_DIR + "/dañada_2026-03-14_08-00-00";
    ASSERT_TRUE(en_la_pregunta.count("sistema.db"));
    for (const auto& [n, bytes] : en_la_pregunta)
        if (n.starts_with("sistema.db")) {
            EXPECT_EQ(contenido((fs::path(apartada) / n).string()), bytes) << n;
        }
    for (const char* c : COMPANEROS) EXPECT_FALSE(fs::exists(rutas.DB_PATH + c)) << c;
    EXPECT_EQ(leer(rutas.DB_PATH, "PRAGMA integrity_check"), Filas{{std::string("ok")}});
    EXPECT_EQ(cierres().size(), 1u);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{1LL}}));
}

// No: nothing is touched and start-up ends with the message that says how
// to put the copy back by hand.
TEST_F(Restaurar, ConNoNadaCambiaYElMensajeDiceComoHacerlo)
{
    danar();
    const Instantanea antes = instantanea(rutas.BASE_DIR);
    dialogos.respuestas = {false};
    {
        Arranque a(entorno);
        EXPECT_FALSE(a.iniciar());
    }
    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.cajas[0].titulo, "Restaurar copia de seguridad");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto.toStdString(),
              "No se pudo preparar la base de datos:\ndatabase disk image is malformed\n\n"
              "Copia de seguridad más reciente:\n" + ultima +
                  "\nPara volver a ella, con el programa cerrado en todas las terminales: saque de " + rutas.DB_DIR +
                  " los archivos sistema.db, sistema.db-journal y sistema.db-wal (los que haya) a otra carpeta, sin "
                  "borrarlos, y copie la copia en " + rutas.DB_DIR + " con el nombre sistema.db.");
    EXPECT_EQ(instantanea(rutas.BASE_DIR), antes);
}

// The message followed word for word with a hot journal beside the file: the
// copy put back is whole. Copying over the file alone, as the message once
// said, lets SQLite play that journal into the copy.
TEST_F(Restaurar, ElMensajeSeguidoAlPieDeLaLetraNoDanaLaCopia)
{
    dejar_diario_caliente();
    ASSERT_TRUE(fs::exists(rutas.DB_PATH + "-journal"));
    const std::string consejo = como_restaurar(rutas, ErrorBD("database disk image is malformed", SQLITE_CORRUPT));
    for (const char* archivo : {"sistema.db,", "sistema.db-journal", "sistema.db-wal"})
        EXPECT_NE(consejo.find(archivo), std::string::npos) << archivo;

    QTemporaryDir aparte;
    const std::string original = aparte.path().toStdString() + "/antes";
    fs::create_directory(original);
    for (const char* c : {"", "-journal"}) fs::copy_file(rutas.DB_PATH + c, original + "/sistema.db" + c);

    // Only over the file: the check that the journal here is really hot.
    fs::copy_file(ultima, rutas.DB_PATH, fs::copy_options::overwrite_existing);
    EXPECT_NE(leer(rutas.DB_PATH, "PRAGMA integrity_check"), Filas{{std::string("ok")}});

    for (const char* c : {"", "-journal"})
        fs::copy_file(original + "/sistema.db" + c, rutas.DB_PATH + c, fs::copy_options::overwrite_existing);
    for (const char* c : {"", "-journal", "-wal"})
        if (fs::exists(rutas.DB_PATH + c)) fs::rename(rutas.DB_PATH + c, aparte.path().toStdString() + "/x" + c);
    fs::copy_file(ultima, rutas.DB_PATH);
    EXPECT_EQ(leer(rutas.DB_PATH, "PRAGMA integrity_check"), Filas{{std::string("ok")}});
    EXPECT_EQ(cierres().size(), 1u);
}

// A copy that is damaged too is not put in place: nothing changes and the
// user is told why.
TEST_F(Restaurar, UnaCopiaDanadaNoSeColoca)
{
    danar();
    {
        std::fstream f(ultima, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f << std::string(3000, '\xAB');
    }
    const Instantanea antes = instantanea(rutas.DB_DIR);
    dialogos.respuestas = {true};
    Arranque a(entorno);
    EXPECT_FALSE(a.iniciar());
    EXPECT_EQ(dialogos.ultima().texto.toStdString(),
              "No se pudo restaurar la copia de seguridad:\nLa copia " + ultima +
                  " está dañada: no pasó la comprobación. No se cambió nada; se puede poner a mano una copia "
                  "anterior de esa carpeta.");
    EXPECT_EQ(instantanea(rutas.DB_DIR), antes);
}

}  // namespace
