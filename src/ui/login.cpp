/*
 * Builds the sign-in window and checks what is typed against the stored accounts. The constructor
 * first runs inicializar_sistema, keeps the database path it returns, then lays out the title, the
 * two captioned fields and the button. The button and Return both end in login, which trims both
 * fields and asks comprobar_cuenta for the account's role. On a match it stops answering Return,
 * records the account and hands the role to the callback given at construction. A wrong pair or a
 * thrown error ends in an error box and leaves the window as it was.
 */
#include "ui/login.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/cuentas/cuentas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/tema.h"

namespace {

const char* const bg_color = "#ffffff";
const char* const primary_color = "#4a90e2";
const char* const text_color = "#333333";

// A label in the given Helvetica size and weight, with the given text colour on the window's white
// background.
QLabel* etiqueta(const QString& texto, int puntos, bool negrita, const char* color, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    QFont f("Helvetica", puntos);
    f.setBold(negrita);
    l->setFont(f);
    l->setStyleSheet(QString("color: %1; background: %2;").arg(color, bg_color));
    return l;
}

// A field that assistive technology names by the caption above it.
QLineEdit* campo(const QLabel* rotulo, QWidget* padre)
{
    auto* e = new QLineEdit(padre);
    e->setFont(QFont("Helvetica", 10));
    // The caption's text becomes the field's accessible name, so a screen reader announces the
    // field by the word shown above it.
    e->setAccessibleName(rotulo->text());
    return e;
}

}  // namespace

std::string inicializar_sistema(const Rutas& rutas)
{
    for (const std::string& carpeta : {rutas.DB_DIR, rutas.TICKETS_DIR, rutas.PRECUENTAS_DIR, rutas.CIERRE_DIR})
        crear_carpeta(carpeta);
    preparar_cuentas(rutas);
    return rutas.DB_PATH;
}

LoginWindow::LoginWindow(Entorno& entorno, AlIngresar on_login_success, QWidget* parent)
    : QWidget(parent), entorno_(entorno), on_login_success_(std::move(on_login_success))
{
    // Runs before any widget exists; an exception from it leaves the constructor, so no window is
    // built when setup fails.
    DB_PATH = inicializar_sistema(entorno_.rutas);

    setObjectName("LoginWindow");
    setWindowTitle("SISTEMA CAFETERÍA");
    setFixedSize(350, 300);
    setAutoFillBackground(true);
    // The fields' look lives on the window: a password character set on the
    // field itself is lost when the window's own sheet is applied.
    setStyleSheet(QString("LoginWindow { background: %1; }"
                          "QLineEdit { padding-top: 5px; padding-bottom: 5px; color: %2; background: %1;"
                          " border: 1px solid #c8c8c8; lineedit-password-character: 42; }")
                      .arg(bg_color, text_color));

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(20, 20, 20, 20);
    capa->setSpacing(0);

    auto* titulo = etiqueta("Iniciar Sesión", 14, true, text_color, this);
    titulo->setAlignment(Qt::AlignCenter);
    capa->addWidget(titulo);
    capa->addSpacing(20);

    auto* rotulo_usuario = etiqueta("Usuario", 10, false, "#666666", this);
    capa->addWidget(rotulo_usuario);
    capa->addSpacing(5);
    usuario_entry = campo(rotulo_usuario, this);
    usuario_entry->setObjectName("usuario_entry");
    capa->addWidget(usuario_entry);
    capa->addSpacing(15);

    auto* rotulo_contrasena = etiqueta("Contraseña", 10, false, "#666666", this);
    capa->addWidget(rotulo_contrasena);
    capa->addSpacing(5);
    password_entry = campo(rotulo_contrasena, this);
    password_entry->setObjectName("password_entry");
    // Masked with the character that the window's own style sheet sets.
    password_entry->setEchoMode(QLineEdit::Password);
    capa->addWidget(password_entry);
    capa->addSpacing(20);

    btn_ingresar = new QPushButton("INGRESAR", this);
    btn_ingresar->setObjectName("btn_ingresar");
    btn_ingresar->setFont(QFont("Helvetica", 10));
    btn_ingresar->setStyleSheet(estilo_boton(primary_color, {}, "white")
                                + "QPushButton { padding-top: 8px; padding-bottom: 8px; border-radius: 0; }");
    capa->addWidget(btn_ingresar);
    capa->addStretch();

    connect(btn_ingresar, &QPushButton::clicked, this, [this] { login(); });
    usuario_entry->setFocus();
}

void LoginWindow::keyPressEvent(QKeyEvent* evento)
{
    // Fields and the button leave Return to the window, so it works from anywhere.
    if (escucha_return_ && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        // After a successful sign-in escucha_return_ is false, so Return falls through to QWidget
        // and the callback does not fire a second time.
        login_event();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void LoginWindow::login_event() { login(); }

std::optional<std::string> LoginWindow::comprobar_cuenta(const std::string& usuario, const std::string& contrasena)
{
    // Delegates to the store's check with the path kept by the constructor; a thrown error reaches
    // the catch in login.
    return ::comprobar_cuenta(DB_PATH, usuario, contrasena);
}

void LoginWindow::login()
{
    // Both fields are trimmed, so " ana " signs in as "ana", and spaces around the password are
    // dropped as well.
    const std::string usuario = usuario_entry->text().trimmed().toStdString();
    const std::string contrasena = password_entry->text().trimmed().toStdString();
    try {
        auto rol = comprobar_cuenta(usuario, contrasena);
        if (!rol) {
            entorno_.dialogos.error(this, "Error", "Usuario o contraseña incorrectos");
            return;
        }
        // Cleared before the callback runs, so a Return pressed while the next screen opens does
        // not sign in again.
        escucha_return_ = false;
        cuenta_ingresada_ = usuario;
        on_login_success_(*rol);
    } catch (const std::exception& e) {
        // Errors from the store and from the callback itself both land here and are shown in an
        // error box.
        entorno_.dialogos.error(this, "Error", no_se_pudo_abrir(e));
    }
}
