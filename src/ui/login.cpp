#include "ui/login.h"

#include <future>

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/configuracion.h"
#include "core/contrasena.h"
#include "store/esquema.h"
#include "store/motor/conexion.h"
#include "store/sql_cuentas.h"
#include "ui/atrapar_errores.h"
#include "ui/tema.h"

namespace {

const char* const bg_color = "#ffffff";
const char* const primary_color = "#4a90e2";
const char* const text_color = "#333333";

bool sin_cuentas(Conexion& c) { return entero(c.ejecutar(sql_cuentas::CONTAR_CUENTAS).at(0).at(0)) == 0; }

void crear_cuentas(Conexion& c, const Rutas& rutas)
{
    auto contrasena = leer_contrasena_inicial(rutas.CONFIG_PATH);
    if (!contrasena)
        throw std::runtime_error("Falta la contraseña inicial (contrasena_inicial) en " + rutas.CONFIG_PATH
                                 + ". No se crearon las cuentas.");
    // Each hash is slow on purpose: both are computed at once, and before
    // the write lock, so another instance is not kept waiting meanwhile.
    auto pendiente = std::async(std::launch::async, hashear_contrasena, *contrasena);
    const std::string hash_usuario = hashear_contrasena(*contrasena);
    const std::string hash_admin = pendiente.get();
    // Counted again under the lock: an instance started at the same moment
    // may have created them since, and then nothing is added.
    Transaccion t(c);
    if (!sin_cuentas(c)) return;
    c.ejecutar(sql_cuentas::INSERTAR_CUENTA, {"admin", hash_admin, "admin"});
    c.ejecutar(sql_cuentas::INSERTAR_CUENTA, {"usuario", hash_usuario, "usuario"});
    t.confirmar();
}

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
    e->setAccessibleName(rotulo->text());
    return e;
}

}  // namespace

std::string inicializar_sistema(const Rutas& rutas)
{
    for (const std::string& carpeta : {rutas.DB_DIR, rutas.TICKETS_DIR, rutas.PRECUENTAS_DIR, rutas.CIERRE_DIR})
        crear_carpeta(carpeta);
    Conexion c(rutas.DB_PATH);
    crear_y_actualizar_tablas(c);
    if (sin_cuentas(c)) crear_cuentas(c, rutas);
    return rutas.DB_PATH;
}

LoginWindow::LoginWindow(Entorno& entorno, AlIngresar on_login_success, QWidget* parent)
    : QWidget(parent), entorno_(entorno), on_login_success_(std::move(on_login_success))
{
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
        login_event();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void LoginWindow::login_event() { login(); }

std::optional<std::string> LoginWindow::comprobar_cuenta(const std::string& usuario, const std::string& contrasena)
{
    Conexion c(DB_PATH);
    auto filas = c.ejecutar(sql_cuentas::LEER_CUENTA, {usuario});
    if (filas.empty()) return std::nullopt;
    const std::string guardada = texto(filas[0][0]);
    if (!verificar_contrasena(guardada, contrasena)) return std::nullopt;
    if (!es_hash_contrasena(guardada))
        c.ejecutar(sql_cuentas::CAMBIAR_CONTRASENA, {hashear_contrasena(contrasena), usuario});
    return texto(filas[0][1]);
}

void LoginWindow::login()
{
    const std::string usuario = usuario_entry->text().trimmed().toStdString();
    const std::string contrasena = password_entry->text().trimmed().toStdString();
    try {
        auto rol = comprobar_cuenta(usuario, contrasena);
        if (!rol) {
            entorno_.dialogos.error(this, "Error", "Usuario o contraseña incorrectos");
            return;
        }
        escucha_return_ = false;
        cuenta_ingresada_ = usuario;
        on_login_success_(*rol);
    } catch (const std::exception& e) {
        entorno_.dialogos.error(this, "Error", no_se_pudo_abrir(e));
    }
}
