/*
 * Drives the start-up sequence end to end through Arranque and iniciar_app, using a temporary
 * folder and a dialog stub (`dialogos`) that records each box instead of showing it. Each test
 * builds an Arranque from the fixture's entorno and calls iniciar(). It then checks the folders
 * created, which window is on show and which boxes were recorded. In every failing case shown,
 * iniciar() returns false, leaves no sign-in window and records one error box. ServidorDeDatos
 * swaps the database path for a server connection string, so server failures can be checked to be
 * reported as the server's.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/inicio.h"
#include "soporte/entorno.h"
#include "store/caja/cierre_datos.h"
#include "ui/admin.h"
#include "ui/usuario.h"

namespace {

// Reads the whole file in binary mode, so the comparison before and after start-up is byte for
// byte.
std::string contenido(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Gives the start-up tests their own suite name over the shared temporary-folder fixture.
class SecuenciaInicio : public CarpetaTemporal {};

TEST_F(SecuenciaInicio, PrimerArranqueCreaTodoYAbreLaVentanaDelRol)
{
    Arranque a(entorno);
    ASSERT_TRUE(a.iniciar());
    for (auto carpeta : {"db", "tickets", "precuentas", "cierre"})
        EXPECT_TRUE(std::filesystem::is_directory(rutas.BASE_DIR + "/" + carpeta)) << carpeta;
    ASSERT_NE(a.login_window(), nullptr);
    EXPECT_TRUE(a.login_window()->isVisible());
    // A clean first start shows no box at all.
    EXPECT_TRUE(dialogos.cajas.empty());

    a.login_window()->usuario_entry->setText("admin");
    a.login_window()->password_entry->setText("1234");
    a.login_window()->login();
    // Runs pending deferred deletions, so a sign-in window removed with deleteLater is really gone
    // before login_window() is read back as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(a.login_window(), nullptr);
    EXPECT_NE(qobject_cast<AdminWindow*>(a.ventana_rol()), nullptr);
    EXPECT_TRUE(a.ventana_rol()->isVisible());
}

TEST_F(SecuenciaInicio, CualquierRolQueNoSeaExactamenteAdminAbreLaPantallaDePedidos)
{
    conectar(rutas);
    // Only the exact string "admin" picks AdminWindow. A capital letter, a trailing space and the
    // empty role all fall through to UsuarioWindow.
    for (const char* rol : {"usuario", "Admin", "admin ", ""}) {
        // The test takes ownership of each returned window, so each one is deleted before the next
        // role is tried.
        std::unique_ptr<QWidget> w(iniciar_app(entorno, rol));
        EXPECT_NE(qobject_cast<UsuarioWindow*>(w.get()), nullptr) << rol;
    }
    std::unique_ptr<QWidget> w(iniciar_app(entorno, "admin"));
    EXPECT_NE(qobject_cast<AdminWindow*>(w.get()), nullptr);
}

TEST_F(SecuenciaInicio, ArchivoQueNoEsUnaBaseSeInformaYNoSeToca)
{
    std::filesystem::create_directories(rutas.DB_DIR);
    // 4096 bytes of 'x' sit where the database belongs, so SQLite fails with "file is not a
    // database" instead of creating a fresh file.
    std::ofstream(rutas.DB_PATH, std::ios::binary) << std::string(4096, 'x');
    // The snapshot shows that start-up neither overwrites nor repairs a file it cannot read.
    const std::string antes = contenido(rutas.DB_PATH);
    Arranque a(entorno);
    EXPECT_FALSE(a.iniciar());
    EXPECT_EQ(a.login_window(), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo preparar la base de datos:\nfile is not a database");
    EXPECT_EQ(contenido(rutas.DB_PATH), antes);
}

TEST_F(SecuenciaInicio, SinContrasenaInicialNoHayInicioDeSesion)
{
    // Without the config file there is no initial password, so start-up stops before any account
    // could be seeded.
    std::filesystem::remove(rutas.CONFIG_PATH);
    Arranque a(entorno);
    EXPECT_FALSE(a.iniciar());
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_TRUE(dialogos.ultima().texto.contains("contraseña inicial"));
}

}  // namespace

// A server out of reach at start-up, and one lost while a window is open:
// both are told as the server's, never as a file's, and nothing crashes.
class ServidorDeDatos : public CarpetaTemporal {
protected:
    // Sets the path both in the fixture's rutas and in the copy inside entorno. Arranque reads
    // entorno while the test reads rutas, so setting only one would leave them out of step.
    void usar(const std::string& db_path) { rutas.DB_PATH = entorno.rutas.DB_PATH = db_path; }
};

TEST_F(ServidorDeDatos, SinServidorAlArrancarSeDiceYNoSeAbre)
{
    // The libpq host is a socket folder under BASE_DIR where nothing listens, so the connection
    // fails at once without touching the network.
    usar("postgresql:host=" + rutas.BASE_DIR + "/sin-servidor dbname=cafeteria user=cafe");
    Arranque a(entorno);
    EXPECT_FALSE(a.iniciar());
    EXPECT_EQ(a.login_window(), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo conectar con el servidor de datos:\n"))
        << dialogos.ultima().texto.toStdString();
}

TEST_F(ServidorDeDatos, PerdidoConLaVentanaAbiertaSeDiceEnLaVentana)
{
    const auto servidor = servidor_pg_de_entorno();
    // The test is skipped when the environment names no server.
    if (!servidor) GTEST_SKIP() << SIN_SERVIDOR;
    auto base = std::make_unique<BaseDePrueba>(*servidor);
    usar(base->db_path());
    UsuarioWindow ventana(entorno);
    base.reset();  // the database goes away with every connection to it

    // One key in the search field makes the window query the vanished database. The failure must
    // come back as a box, not as an exception escaping the key handler.
    QTest::keyClick(ventana.findChild<QLineEdit*>("search_entry"), Qt::Key_C);

    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo conectar con el servidor de datos:\n"))
        << dialogos.ultima().texto.toStdString();
}
