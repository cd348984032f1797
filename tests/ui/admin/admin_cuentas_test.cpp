/*
 * Tests the accounts pop-up of the admin window through real widgets: the fixture clicks rows and
 * buttons, types key by key, and reads the usuarios table to check what changed. Message boxes go
 * through dialogos, which records each box in cajas, answers password prompts from the queued
 * textos and answers confirmations from respuestas. Tests show that creating a usuario-role
 * account asks for no password, while changing a password, deleting an account or creating an
 * admin asks for the signed-in account's password. The Cuentas suite runs on every engine,
 * CuentasEnArchivo only on SQLite, and ReglasCuenta checks the password rule alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/inicio.h"
#include "core/cuentas/contrasena.h"
#include "core/cuentas/reglas_cuenta.h"
#include "soporte/admin.h"
#include "soporte/entorno.h"
#include "soporte/usuario.h"
#include "ui/admin.h"
#include "ui/comun/ventana_emergente.h"
#include "ui/login.h"
#include "ui/usuario.h"

namespace {

// An installation after its first start: admin and usuario, both with 1234.
class CuentasEnPantalla : public BaseTemporal {
protected:
    // SQLite by default, which CuentasEnArchivo relies on since it passes no engine.
    explicit CuentasEnPantalla(Motor motor = Motor::Sqlite) : BaseTemporal(motor) {}

    void SetUp() override
    {
        BaseTemporal::SetUp();
        // A skipped base setup leaves no database to initialise.
        if (IsSkipped()) return;
        inicializar_sistema(rutas);
    }

    void TearDown() override
    {
        // The owned window is destroyed first, and pending events are processed so its deferred
        // deletions finish before the next test.
        propia.reset();
        QApplication::processEvents();
    }

    // The administration window of the account signed in.
    void abrir(const std::string& cuenta = "admin")
    {
        // abrir owns the window it opens; usar also accepts one owned elsewhere, as in the
        // start-up test, where propia stays null.
        propia = std::make_unique<AdminWindow>(entorno, cuenta);
        usar(propia.get());
    }

    void usar(AdminWindow* ventana)
    {
        admin = ventana;
        admin->show();
        // Inside a void helper, a failed ASSERT only returns from the helper.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(admin));
    }

    VentanaEmergente* popup(const QString& titulo)
    {
        // Events are processed first, so pop-ups shown or closed by the last action are reflected;
        // a null result is how tests check that a pop-up closed.
        QApplication::processEvents();
        for (VentanaEmergente* p : admin->findChildren<VentanaEmergente*>())
            if (p->windowTitle() == titulo && p->isVisible()) return p;
        return nullptr;
    }

    template <class T>
    T* en(QWidget* padre, const char* nombre)
    {
        T* w = padre->findChild<T*>(nombre);
        // Records the missing object's name but still returns null; pulsar asserts before using a
        // button.
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    void pulsar(QPushButton* b)
    {
        ASSERT_NE(b, nullptr);
        // Pending show and layout events run before the click, so the button is at its final
        // place.
        QApplication::processEvents();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    VentanaEmergente* abrir_cuentas()
    {
        EXPECT_TRUE(elegir_opcion(*admin, "👥 Cuentas"));
        return popup("Cuentas");
    }

    // Clicks the account's row in the list.
    void elegir(VentanaEmergente* cuentas, const QString& nombre)
    {
        auto* lista = en<QTreeWidget>(cuentas, "lista_cuentas");
        const QList<QTreeWidgetItem*> filas = lista->findItems(nombre, Qt::MatchExactly, 0);
        // MatchExactly is case-sensitive, so "admin" and "Admin" are separate rows and each name
        // must match exactly one.
        ASSERT_EQ(filas.size(), 1) << nombre.toStdString();
        QApplication::processEvents();
        // Selects through the viewport at the row's centre, the same mouse path a user takes.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(filas[0]).center());
    }

    // "Name rol" for every row of the list.
    QStringList listadas(VentanaEmergente* cuentas)
    {
        QStringList filas;
        auto* lista = en<QTreeWidget>(cuentas, "lista_cuentas");
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            filas << lista->topLevelItem(i)->text(0) + " " + lista->topLevelItem(i)->text(1);
        return filas;
    }

    // Types the way a user does, key by key.
    static void escribir(QLineEdit* campo, const QString& texto)
    {
        // Cleared first so the typed text replaces rather than extends what is there.
        campo->clear();
        escribir_en(campo, texto);
    }

    // Returns the pop-up even after saving, possibly closed, so callers can check it with popup;
    // null if it never opened.
    VentanaEmergente* cambiar_contrasena(VentanaEmergente* cuentas, const QString& nombre, const QString& nueva,
                                         const QString& repetida)
    {
        elegir(cuentas, nombre);
        pulsar(en<QPushButton>(cuentas, "btn_cambiar_contrasena"));
        VentanaEmergente* p = popup("Cambiar Contraseña");
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        escribir(en<QLineEdit>(p, "entry_contrasena"), nueva);
        escribir(en<QLineEdit>(p, "entry_repetir"), repetida);
        pulsar(en<QPushButton>(p, "btn_guardar"));
        return p;
    }

    VentanaEmergente* nueva_cuenta(VentanaEmergente* cuentas, const QString& nombre, const QString& rol,
                                   const QString& clave, const QString& repetida)
    {
        pulsar(en<QPushButton>(cuentas, "btn_nueva_cuenta"));
        VentanaEmergente* p = popup("Nueva Cuenta");
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        escribir(en<QLineEdit>(p, "entry_usuario"), nombre);
        // The role is set directly rather than by typing.
        en<QComboBox>(p, "combo_rol")->setCurrentText(rol);
        escribir(en<QLineEdit>(p, "entry_contrasena"), clave);
        escribir(en<QLineEdit>(p, "entry_repetir"), repetida);
        pulsar(en<QPushButton>(p, "btn_guardar"));
        return p;
    }

    void eliminar(VentanaEmergente* cuentas, const QString& nombre)
    {
        elegir(cuentas, nombre);
        pulsar(en<QPushButton>(cuentas, "btn_eliminar_cuenta"));
    }

    // A real attempt at the sign-in window: the role it opens, or nothing.
    std::optional<std::string> ingresar(const QString& usuario, const QString& clave)
    {
        std::optional<std::string> rol;
        // The callback runs only if sign-in succeeds and opens a role, so a refused sign-in leaves
        // the optional empty.
        LoginWindow login(entorno, [&](const std::string& r) { rol = r; });
        login.usuario_entry->setText(usuario);
        login.password_entry->setText(clave);
        login.login();
        return rol;
    }

    // Ordered by id so before-and-after comparisons are stable.
    Filas usuarios() { return sql("SELECT id, usuario, contraseña, rol FROM usuarios ORDER BY id"); }

    std::string guardada(const std::string& usuario)
    {
        // at(0) throws if the account does not exist.
        return texto(sql("SELECT contraseña FROM usuarios WHERE usuario = ?", {usuario}).at(0).at(0));
    }

    std::unique_ptr<AdminWindow> propia;
    AdminWindow* admin = nullptr;
};

// The account rules read and write the accounts under the write lock: on
// each engine.
class Cuentas : public EnCadaMotor<CuentasEnPantalla> {};

// Each test of this suite runs once per engine in MOTORES.
INSTANTIATE_TEST_SUITE_P(Motores, Cuentas, ::testing::ValuesIn(MOTORES), nombre_motor);

// The pop-ups' layout and a file that cannot be opened, which no server has.
class CuentasEnArchivo : public CuentasEnPantalla {};

TEST_P(Cuentas, CambiarContrasenaReemplazaLaInicial)
{
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    EXPECT_EQ(listadas(cuentas), (QStringList{"admin admin", "usuario usuario"}));
    EXPECT_EQ(en<QTreeWidget>(cuentas, "lista_cuentas")->accessibleName(), "Cuentas");

    elegir(cuentas, "admin");
    pulsar(en<QPushButton>(cuentas, "btn_cambiar_contrasena"));
    VentanaEmergente* p = popup("Cambiar Contraseña");
    ASSERT_NE(p, nullptr);
    auto* nueva = en<QLineEdit>(p, "entry_contrasena");
    auto* repetida = en<QLineEdit>(p, "entry_repetir");
    EXPECT_EQ(nueva->accessibleName(), "Nueva contraseña");
    EXPECT_EQ(repetida->accessibleName(), "Repetir contraseña");
    // Spaces on both sides are stripped, so " Cafe-2026 " matches "Cafe-2026"; its 11 characters
    // show as 11 asterisks.
    escribir(nueva, " Cafe-2026 ");
    escribir(repetida, "Cafe-2026");
    EXPECT_EQ(nueva->displayText(), "***********");
    // Answers the confirm-your-password prompt with admin's current password.
    dialogos.textos = {"1234"};
    // Return anywhere in the pop-up saves, as the button does.
    const std::string salida = salida_de([&] { QTest::keyClick(repetida, Qt::Key_Return); });

    EXPECT_EQ(dialogos.ultima().titulo, "Éxito");
    EXPECT_EQ(dialogos.ultima().texto, "Contraseña de 'admin' cambiada correctamente.");
    EXPECT_EQ(popup("Cambiar Contraseña"), nullptr);
    EXPECT_EQ(popup("Cuentas"), cuentas);
    // Nothing written to the output contains the new password.
    EXPECT_EQ(salida.find("Cafe-2026"), std::string::npos);
    EXPECT_TRUE(es_hash_contrasena(guardada("admin")));

    // Stripped, as the sign-in strips what is typed.
    EXPECT_EQ(ingresar("admin", "1234"), std::nullopt);
    EXPECT_EQ(ingresar("admin", "Cafe-2026"), "admin");
    // The other account's password is untouched.
    EXPECT_EQ(ingresar("usuario", "1234"), "usuario");
}

// A name far wider than the pop-ups wraps inside them: every accounts
// pop-up keeps its size, with its fields and buttons in view.
TEST_F(CuentasEnArchivo, NombreLargoNoAgrandaLasVentanas)
{
    // One name has 400 characters with no break point; the phrase of 14 characters repeated 29
    // times gives 406, cut to 400, with spaces to wrap at.
    const QString una_palabra = QString("W").repeated(400);
    const QString frase = QString("Jamón y queso ").repeated(29).left(400);
    for (const QString& nombre : {una_palabra, frase})
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES (?, 'x', 'usuario')", {nombre.toStdString()});
    abrir();
    auto dentro = [](VentanaEmergente* p, const QSize& tamano) {
        // A failed ASSERT here only leaves the lambda; the loop goes on.
        ASSERT_NE(p, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(p->size(), tamano);
        // Only direct visible children are checked against the pop-up's rectangle.
        for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) {
                EXPECT_TRUE(p->rect().contains(w->geometry()))
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
    };
    VentanaEmergente* cuentas = abrir_cuentas();
    dentro(cuentas, {440, 380});
    for (const QString& nombre : {una_palabra, frase}) {
        SCOPED_TRACE(nombre.left(20).toStdString());
        elegir(cuentas, nombre);
        pulsar(en<QPushButton>(cuentas, "btn_cambiar_contrasena"));
        VentanaEmergente* p = popup("Cambiar Contraseña");
        dentro(p, {350, 260});
        // Closed so the next pass finds a freshly opened pop-up.
        if (p) p->close();
        dentro(cuentas, {440, 380});
    }
}

TEST_P(Cuentas, NuevaCuentaIngresaYAlEliminarlaYaNo)
{
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    // Spaces around the name are stripped, so it is created as 'mozo'; a usuario-role account
    // needs no password prompt.
    VentanaEmergente* p = nueva_cuenta(cuentas, "  mozo  ", "usuario", "sala1", "sala1");
    EXPECT_EQ(dialogos.ultima().texto, "Cuenta 'mozo' creada correctamente.");
    EXPECT_FALSE(p->isVisible());
    // Names are exact: a capital letter makes another account.
    dialogos.textos = {"1234"};
    nueva_cuenta(cuentas, "Admin", "admin", "sala1", "sala1");
    EXPECT_EQ(dialogos.ultima().texto, "Cuenta 'Admin' creada correctamente.");
    EXPECT_EQ(listadas(cuentas), (QStringList{"admin admin", "usuario usuario", "mozo usuario", "Admin admin"}));

    // Same password, two different salted Argon2id hashes.
    const std::string mozo = guardada("mozo");
    // rfind from position 0 returning 0 means the stored value starts with the Argon2id tag.
    EXPECT_EQ(mozo.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(mozo, guardada("Admin"));
    EXPECT_EQ(ingresar("mozo", "sala1"), "usuario");
    EXPECT_EQ(ingresar("Admin", "sala1"), "admin");

    dialogos.respuestas = {true};
    dialogos.textos = {"1234"};
    eliminar(cuentas, "mozo");
    // Deleting shows three boxes in turn: the question, the password prompt and the result.
    EXPECT_EQ(dialogos.cajas.at(dialogos.cajas.size() - 3).texto, "¿Eliminar la cuenta 'mozo'?");
    EXPECT_EQ(dialogos.ultima().titulo, "Éxito");
    EXPECT_EQ(dialogos.ultima().texto, "Cuenta 'mozo' eliminada correctamente.");
    EXPECT_EQ(listadas(cuentas), (QStringList{"admin admin", "usuario usuario", "Admin admin"}));
    EXPECT_EQ(ingresar("mozo", "sala1"), std::nullopt);
}

// One refusal case: caso labels failures, accion drives the UI, and tipo and texto are what the
// last box must show.
struct Rechazo {
    const char* caso;
    std::function<void(VentanaEmergente*)> accion;
    Caja::Tipo tipo;
    QString texto;
};

TEST_P(Cuentas, CadaRechazoLoDiceYNoCambiaNada)
{
    // Signed in as admin; jefa is a second admin, capataz has a role that is
    // not exactly "admin".
    sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('jefa', 'x', 'admin'), ('capataz', 'x', 'Admin')");
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    const auto cambiar = [this](const char* clave, const char* repetida) {
        // Every password change targets "usuario"; arguments are copied into the closure.
        return [=, this](VentanaEmergente* c) { cambiar_contrasena(c, "usuario", clave, repetida); };
    };
    const auto nueva = [this](const char* nombre, const char* clave, const char* repetida) {
        return [=, this](VentanaEmergente* c) { nueva_cuenta(c, nombre, "usuario", clave, repetida); };
    };
    // "corta" strips to "abc", three characters. "alta repetida" strips to an existing name.
    // "respuesta no" ends on the question itself. "al eliminar" keeps an inner space, so it
    // differs from 1234 even after stripping. In "al dar de alta un admin", "abcd" is the new
    // account's password, not admin's.
    const Rechazo rechazos[] = {
        {"distintas", cambiar("abcd", "abce"), Caja::Error, "Las contraseñas no coinciden."},
        {"corta", cambiar("  abc  ", "abc"), Caja::Error, "La contraseña debe tener al menos 4 caracteres."},
        {"alta distintas", nueva("mozo", "abcd", "abcD"), Caja::Error, "Las contraseñas no coinciden."},
        {"alta sin nombre", nueva("   ", "abcd", "abcd"), Caja::Error, "Ingrese un nombre de usuario."},
        {"alta repetida", nueva(" usuario ", "abcd", "abcd"), Caja::Error, "Ya existe una cuenta con ese nombre."},
        {"sin elegir",
         [this](VentanaEmergente* c) {
             en<QTreeWidget>(c, "lista_cuentas")->clearSelection();
             pulsar(en<QPushButton>(c, "btn_eliminar_cuenta"));
         },
         Caja::Advertencia, "Seleccione una cuenta primero."},
        {"a sí misma", [this](VentanaEmergente* c) { eliminar(c, "admin"); }, Caja::Error,
         "No se puede eliminar la cuenta con la que ingresó."},
        {"respuesta no",
         [this](VentanaEmergente* c) {
             dialogos.respuestas = {false};
             eliminar(c, "usuario");
         },
         Caja::Pregunta, "¿Eliminar la cuenta 'usuario'?"},
        // Another terminal demoted the signed-in account after the list was
        // read: checked under the write lock, whatever the change.
        {"propia degradada bajo el bloqueo",
         [this](VentanaEmergente* c) {
             // The role is restored inside the case so the table matches antes when it is
             // compared.
             sql("UPDATE usuarios SET rol = 'usuario' WHERE usuario = 'admin'");
             dialogos.respuestas = {true};
             dialogos.textos = {"1234"};
             eliminar(c, "jefa");
             sql("UPDATE usuarios SET rol = 'admin' WHERE usuario = 'admin'");
         },
         Caja::Error, "Su cuenta ya no es de administrador: no puede cambiar cuentas."},
        {"propia degradada, alta de usuario",
         [this](VentanaEmergente* c) {
             sql("UPDATE usuarios SET rol = 'usuario' WHERE usuario = 'admin'");
             nueva_cuenta(c, "mozo", "usuario", "abcd", "abcd");
             sql("UPDATE usuarios SET rol = 'admin' WHERE usuario = 'admin'");
         },
         Caja::Error, "Su cuenta ya no es de administrador: no puede cambiar cuentas."},
        {"clave propia errada al cambiar",
         [this](VentanaEmergente* c) {
             dialogos.textos = {"12345"};
             cambiar_contrasena(c, "usuario", "abcd", "abcd");
         },
         Caja::Error, "Contraseña incorrecta. No se cambió nada."},
        {"clave propia errada al dar de alta un admin",
         [this](VentanaEmergente* c) {
             dialogos.textos = {"abcd"};
             nueva_cuenta(c, "jefe", "admin", "abcd", "abcd");
         },
         Caja::Error, "Contraseña incorrecta. No se cambió nada."},
        {"clave propia errada al eliminar",
         [this](VentanaEmergente* c) {
             dialogos.respuestas = {true};
             dialogos.textos = {" 123 4 "};
             eliminar(c, "usuario");
         },
         Caja::Error, "Contraseña incorrecta. No se cambió nada."},
        {"confirmación cancelada",
         [this](VentanaEmergente* c) {
             // A null answer cancels the prompt, leaving the prompt itself as the last box.
             dialogos.textos = {std::nullopt};
             cambiar_contrasena(c, "usuario", "abcd", "abcd");
         },
         Caja::Texto, "Contraseña de 'admin':"},
    };
    const Filas antes = usuarios();
    for (const Rechazo& r : rechazos) {
        dialogos.cajas.clear();
        r.accion(cuentas);
        // Every queued answer must be consumed, so a case that never reaches its prompt fails.
        EXPECT_TRUE(dialogos.textos.empty()) << r.caso;
        if (r.texto == "Contraseña incorrecta. No se cambió nada.") {
            // A wrong password must come from the confirmation prompt, the box just before the
            // error.
            const Caja& pedida = dialogos.cajas.at(dialogos.cajas.size() - 2);
            EXPECT_EQ(pedida.titulo, "Confirme su contraseña") << r.caso;
        }
        ASSERT_FALSE(dialogos.cajas.empty()) << r.caso;
        EXPECT_EQ(dialogos.ultima().tipo, r.tipo) << r.caso;
        EXPECT_EQ(dialogos.ultima().texto, r.texto) << r.caso;
        // Every refusal leaves the usuarios table exactly as it was.
        EXPECT_EQ(usuarios(), antes) << r.caso;
        // Refused forms stay open; the next case starts without them.
        for (const char* titulo : {"Cambiar Contraseña", "Nueva Cuenta"})
            if (VentanaEmergente* p = popup(titulo)) p->close();
    }
}

TEST_P(Cuentas, LaUltimaAdminNoSeEliminaAunqueNoSeaLaPropia)
{
    // The window's account was renamed elsewhere: jefa is the only admin.
    sql("UPDATE usuarios SET usuario = 'jefa' WHERE usuario = 'admin'");
    // The role 'Admin' is not exactly "admin", so capataz does not count and jefa is the only
    // admin.
    sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('capataz', 'x', 'Admin')");
    abrir("admin");
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    const Filas antes = usuarios();
    eliminar(cuentas, "jefa");
    EXPECT_EQ(dialogos.ultima().texto, "No se puede eliminar 'jefa': es la última cuenta con rol admin.");
    EXPECT_EQ(usuarios(), antes);
    // The signed-in account is gone: nothing more is changed from here,
    // whatever password is given.
    dialogos.respuestas = {true};
    dialogos.textos = {"1234"};
    // The window still acts as 'admin', which no longer exists, so even 1234 is refused.
    eliminar(cuentas, "capataz");
    EXPECT_EQ(dialogos.ultima().texto, "Contraseña incorrecta. No se cambió nada.");
    EXPECT_EQ(usuarios(), antes);
}

TEST_P(Cuentas, CuentaBorradaEnOtraTerminal)
{
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    // Deleted behind the open window, as another terminal would.
    sql("DELETE FROM usuarios WHERE usuario = 'usuario'");
    dialogos.textos = {"1234"};
    VentanaEmergente* p = cambiar_contrasena(cuentas, "usuario", "abcd", "abcd");
    EXPECT_EQ(dialogos.ultima().texto, "La cuenta 'usuario' ya no existe.");
    // The form stays open and the list is reread, leaving only admin.
    EXPECT_EQ(popup("Cambiar Contraseña"), p);
    EXPECT_EQ(listadas(cuentas), QStringList{"admin admin"});
    EXPECT_EQ(usuarios().size(), 1u);
}

TEST_P(Cuentas, UnFalloDeLaBaseNoMuestraNiImprimeLaContrasena)
{
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    const Filas antes = usuarios();

    // Every update of usuarios now fails with "cambios cerrados".
    hacer_fallar("sin_cambios", "BEFORE UPDATE ON usuarios", "cambios cerrados");
    dialogos.textos = {"1234"};
    const std::string salida = salida_de([&] { cambiar_contrasena(cuentas, "usuario", "Secreta-77", "Secreta-77"); });
    // The output carries only the database error line, with no password.
    EXPECT_EQ(salida, "Error de base de datos: cambios cerrados\n");
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo cambiar la contraseña.\ncambios cerrados");
    EXPECT_EQ(usuarios(), antes);
}

TEST_F(CuentasEnArchivo, UnArchivoQueNoAbreNoMuestraNiImprimeLaContrasena)
{
    abrir();
    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    const Filas antes = usuarios();

    // A database file that cannot be opened at all.
    const std::string aparte = rutas.DB_DIR + ".aparte";
    // The database directory is moved aside and a plain file takes its path, so the database
    // cannot be opened.
    std::filesystem::rename(rutas.DB_DIR, aparte);
    std::ofstream(rutas.DB_DIR) << "x";
    // A failed ASSERT inside the lambda only leaves it, so the directory is still restored below.
    const std::string salida = salida_de([&] {
        nueva_cuenta(cuentas, "mozo", "usuario", "Secreta-77", "Secreta-77");
        const QString error = dialogos.ultima().texto;
        EXPECT_TRUE(error.startsWith("No se pudo abrir la base de datos:\n")) << error.toStdString();
        EXPECT_FALSE(error.contains("Secreta")) << error.toStdString();
        // The refused form keeps what was typed.
        EXPECT_EQ(popup("Nueva Cuenta")->findChild<QLineEdit*>("entry_usuario")->text(), "mozo");
        popup("Nueva Cuenta")->close();
        cuentas->close();
        dialogos.cajas.clear();
        abrir_cuentas();
        // Reopening the accounts shows only the error box, and no list pop-up opens.
        ASSERT_EQ(dialogos.cajas.size(), 1u);
        EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
        EXPECT_EQ(popup("Cuentas"), nullptr);
    });
    std::filesystem::remove(rutas.DB_DIR);
    std::filesystem::rename(aparte, rutas.DB_DIR);
    EXPECT_EQ(usuarios(), antes);
    EXPECT_EQ(salida.find("Secreta"), std::string::npos) << salida;
}

// The owner's first day, from the sign-in on: both initial passwords
// replaced, a waiter added who reaches the order screen, and removed again.
TEST_P(Cuentas, PrimerDiaDelDuenoDesdeElInicioDeSesion)
{
    Arranque inicio(entorno);
    ASSERT_TRUE(inicio.iniciar());
    inicio.login_window()->usuario_entry->setText("admin");
    inicio.login_window()->password_entry->setText("1234");
    inicio.login_window()->login();
    // Deferred deletions queued by the sign-in run now, before the role window is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window belongs to inicio, not to the fixture.
    usar(qobject_cast<AdminWindow*>(inicio.ventana_rol()));

    VentanaEmergente* cuentas = abrir_cuentas();
    ASSERT_NE(cuentas, nullptr);
    // The first change confirms with 1234; after it admin's password is dueño-1, which confirms
    // the second change; the usuario-role account needs neither.
    dialogos.textos = {"1234", "dueño-1"};
    cambiar_contrasena(cuentas, "admin", "dueño-1", "dueño-1");
    cambiar_contrasena(cuentas, "usuario", "sala-2", "sala-2");
    nueva_cuenta(cuentas, "mozo", "usuario", "mozo-3", "mozo-3");
    // The window knows who signed in.
    eliminar(cuentas, "admin");
    EXPECT_EQ(dialogos.ultima().texto, "No se puede eliminar la cuenta con la que ingresó.");

    // A second start-up stands for another terminal, where the new waiter signs in.
    Arranque turno(entorno);
    ASSERT_TRUE(turno.iniciar());
    turno.login_window()->usuario_entry->setText("mozo");
    turno.login_window()->password_entry->setText("mozo-3");
    turno.login_window()->login();
    EXPECT_NE(qobject_cast<UsuarioWindow*>(turno.ventana_rol()), nullptr);

    dialogos.respuestas = {true};
    // Confirmed with the owner's new password.
    dialogos.textos = {"dueño-1"};
    eliminar(cuentas, "mozo");
    EXPECT_EQ(ingresar("mozo", "mozo-3"), std::nullopt);
    EXPECT_EQ(ingresar("admin", "1234"), std::nullopt);
    EXPECT_EQ(ingresar("usuario", "1234"), std::nullopt);
    EXPECT_EQ(ingresar("admin", "dueño-1"), "admin");
    EXPECT_EQ(ingresar("usuario", "sala-2"), "usuario");
}

TEST(ReglasCuenta, ContrasenaNueva)
{
    // An empty motivo means the pair is accepted.
    const struct {
        const char* nueva;
        const char* repetida;
        std::optional<QString> motivo;
    } casos[] = {
        {"abcd", "abcd", std::nullopt},
        {"  abcd ", "abcd", std::nullopt},
        {"abc", "abc", "La contraseña debe tener al menos 4 caracteres."},
        {" ab  c ", " ab  c ", std::nullopt},
        {"   abc    ", "abc", "La contraseña debe tener al menos 4 caracteres."},
        // Three characters, four UTF-16 units.
        {"ab😀", "ab😀", "La contraseña debe tener al menos 4 caracteres."},
        {"ñandú", "ñandú", std::nullopt},
        {"abcd", "abcD", "Las contraseñas no coinciden."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(motivo_contra_contrasena(QString::fromUtf8(c.nueva), QString::fromUtf8(c.repetida)), c.motivo)
            << c.nueva;
}

}  // namespace
