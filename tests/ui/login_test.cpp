/*
 * Checks LoginWindow, which seeds accounts when it is built and grants roles when login() is
 * called. Building it creates the data folders and, on an empty usuarios table, seeds the admin
 * and usuario accounts with the hashed initial password from the config file. login() compares the
 * typed credentials and passes the stored role to a callback. The InicioSesion fixture writes
 * contrasena_inicial=4321 before each test. Its ventana() builds a window whose callback appends
 * each granted role to `roles`, so tests read roles and the recorded boxes rather than any window
 * that opens. The last test calls the config reader directly.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/comun/configuracion.h"
#include "core/cuentas/contrasena.h"
#include "soporte/accesible.h"
#include "soporte/entorno.h"
#include "ui/login.h"

namespace {

class InicioSesion : public BaseTemporal {
protected:
    // The config is written in the constructor, before any window exists, because building the
    // window is what seeds the accounts.
    InicioSesion() { std::ofstream(rutas.CONFIG_PATH) << "contrasena_inicial=4321\n"; }

    std::unique_ptr<LoginWindow> ventana()
    {
        // The callback only records the role. A refused login leaves roles untouched.
        return std::make_unique<LoginWindow>(entorno, [this](const std::string& rol) { roles.push_back(rol); });
    }

    void escribir(LoginWindow& w, const QString& usuario, const QString& clave)
    {
        w.usuario_entry->setText(usuario);
        w.password_entry->setText(clave);
    }

    std::vector<std::string> roles;
};

TEST_F(InicioSesion, CreaLasCarpetasYLasDosCuentasConLaContrasenaHasheada)
{
    auto w = ventana();
    for (auto carpeta : {"db", "tickets", "precuentas", "cierre"})
        EXPECT_TRUE(std::filesystem::is_directory(rutas.BASE_DIR + "/" + carpeta)) << carpeta;
    // ORDER BY id returns the seed order: admin first, then usuario.
    auto filas = sql("SELECT usuario, rol, contraseña FROM usuarios ORDER BY id");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(texto(filas[0][0]), "admin");
    EXPECT_EQ(texto(filas[0][1]), "admin");
    EXPECT_EQ(texto(filas[1][0]), "usuario");
    EXPECT_EQ(texto(filas[1][1]), "usuario");
    for (const Fila& f : filas) {
        // Each stored value must be a hash, and each must verify against the configured 4321.
        EXPECT_TRUE(es_hash_contrasena(texto(f[2])));
        EXPECT_TRUE(verificar_contrasena(texto(f[2]), "4321"));
    }
}

TEST_F(InicioSesion, CamposNombradosPorSuRotuloYBotonPorSuTexto)
{
    auto w = ventana();
    EXPECT_EQ(nombres_de_campos(w.get()), (QStringList{"Usuario", "Contraseña"}));
    EXPECT_TRUE(botones_mal_nombrados(w.get()).isEmpty());
}

TEST_F(InicioSesion, NoSiembraSiHayCualquierCuenta)
{
    // A single existing account, even one with a plain 'x' password, is enough to skip seeding, so
    // the count stays at 1.
    sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('pepe', 'x', 'usuario')");
    auto w = ventana();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM usuarios")[0][0], Valor(1LL));
}

TEST_F(InicioSesion, SinContrasenaInicialNoCreaCuentasYLoDice)
{
    // An empty file, an empty value and a file with only a comment all count as no initial
    // password. In each case the constructor throws a runtime_error that names it.
    for (const char* contenido : {"", "contrasena_inicial=\n", "# nada\n"}) {
        std::ofstream(rutas.CONFIG_PATH) << contenido;
        try {
            ventana();
            ADD_FAILURE() << "debió fallar con: " << contenido;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("contraseña inicial"), std::string::npos);
        }
        // Checked after every case: a refused seeding leaves the table empty.
        EXPECT_EQ(sql("SELECT COUNT(*) FROM usuarios")[0][0], Valor(0LL));
    }
}

struct CasoIngreso {
    const char* usuario;
    const char* clave;
    const char* rol;  // nullptr: refused
};

TEST_F(InicioSesion, NombresExactosConEspaciosAlrededor)
{
    // Surrounding spaces in both fields are dropped, but case is not folded, so "Admin" is
    // refused. A wrong password and empty fields get the same message as an unknown user.
    const CasoIngreso casos[] = {
        {"  admin  ", " 4321 ", "admin"},
        {"usuario", "4321", "usuario"},
        {"Admin", "4321", nullptr},
        {"admin", "4322", nullptr},
        {"", "", nullptr},
    };
    auto w = ventana();
    for (const auto& caso : casos) {
        roles.clear();
        dialogos.cajas.clear();
        escribir(*w, caso.usuario, caso.clave);
        w->login();
        if (caso.rol) {
            EXPECT_EQ(roles, std::vector<std::string>{caso.rol}) << caso.usuario;
            EXPECT_TRUE(dialogos.cajas.empty());
            // A fresh window is used after each accepted login, so later cases do not start from
            // one that already granted a role.
            w = ventana();
        } else {
            EXPECT_TRUE(roles.empty()) << caso.usuario;
            ASSERT_EQ(dialogos.cajas.size(), 1u);
            EXPECT_EQ(dialogos.ultima().titulo, "Error");
            EXPECT_EQ(dialogos.ultima().texto, "Usuario o contraseña incorrectos");
            // A refused login leaves the typed name in the field exactly as written, spaces
            // included.
            EXPECT_EQ(w->usuario_entry->text(), caso.usuario);
        }
    }
}

TEST_F(InicioSesion, ReturnIngresaUnaSolaVez)
{
    auto w = ventana();
    w->show();
    QTest::keyClicks(w->usuario_entry, "admin");
    QTest::keyClicks(w->password_entry, "4321");
    // The password field echoes each of the four typed characters as an asterisk.
    EXPECT_EQ(w->password_entry->displayText(), "****");
    // Return in the password field calls login() at once and synchronously, so the role is already
    // recorded on the next line.
    QTest::keyClick(w->password_entry, Qt::Key_Return);
    EXPECT_EQ(roles, std::vector<std::string>{"admin"});
    QTest::keyClick(w->password_entry, Qt::Key_Return);
    QTest::mouseClick(w->btn_ingresar, Qt::LeftButton);
    // The button still works; Return no longer does.
    EXPECT_EQ(roles.size(), 2u);
}

TEST_F(InicioSesion, ContrasenaEnTextoPlanoSeReemplazaPorSuHash)
{
    // The stored password is plain text and the role is 'Admin' with a capital letter. Login
    // accepts the plain text and passes the role through exactly as stored.
    sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('caja', 'secreta', 'Admin')");
    auto w = ventana();
    escribir(*w, "caja", "secreta");
    w->login();
    EXPECT_EQ(roles, std::vector<std::string>{"Admin"});
    // After that first login, the plain text has been rewritten as a hash.
    const std::string guardada = texto(sql("SELECT contraseña FROM usuarios WHERE usuario = 'caja'")[0][0]);
    EXPECT_TRUE(es_hash_contrasena(guardada));
    roles.clear();
    // The second login, with the same fields, now succeeds against the hash.
    w->login();
    EXPECT_EQ(roles, std::vector<std::string>{"Admin"});
}

TEST_F(InicioSesion, BaseIlegibleAlIngresarMuestraElErrorYSeQueda)
{
    auto w = ventana();
    std::filesystem::remove(rutas.DB_PATH);
    // A folder in place of the database file makes the open fail at login time. No role is granted
    // and one error box is recorded.
    std::filesystem::create_directory(rutas.DB_PATH);  // a folder where the file should be
    escribir(*w, "admin", "4321");
    w->login();
    EXPECT_TRUE(roles.empty());
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
}

TEST(Configuracion, LeeLaContrasenaInicial)
{
    QTemporaryDir dir;
    const std::string ruta = dir.path().toStdString() + "/c.ini";
    // A file that does not exist yields nullopt.
    EXPECT_EQ(leer_contrasena_inicial(ruta), std::nullopt);
    // Comment lines are skipped and spaces around the key, the '=' and the value are trimmed. The
    // value stays text, so " contrasena_inicial = 0042 " reads as "0042" with its leading zeros.
    std::ofstream(ruta) << "# comentario\n otra=1\n contrasena_inicial = 0042 \n";
    EXPECT_EQ(leer_contrasena_inicial(ruta), std::optional<std::string>("0042"));
}

}  // namespace
