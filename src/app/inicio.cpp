#include "app/inicio.h"

#include <QApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "app/copia_servidor.h"
#include "core/comun/configuracion.h"
#include "core/comun/ruta_utf8.h"
#include "store/respaldo/respaldo_datos.h"
#include "ui/admin.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/dialogos_qt.h"
#include "ui/comun/tema.h"
#include "ui/mesas/lienzo_accesible.h"
#include "ui/usuario.h"

namespace {

// A last line of defence: an exception that escapes a handler would make Qt
// abort and lose the screen's state; the user sees it instead.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception& e) {
            QMessageBox::critical(nullptr, "Error", QString("Ocurrió un error inesperado:\n") + e.what());
        }
        return false;
    }
};

// Windows only: the call is looked up at run time so that older systems, and
// every other platform, simply go on without it.
void declarar_dpi()
{
#ifdef Q_OS_WIN
    using Funcion = long(__stdcall*)(int);
    if (auto f = reinterpret_cast<Funcion>(QLibrary::resolve("shcore", "SetProcessDpiAwareness"))) f(1);
#endif
}

void cargar_traduccion(QApplication& app, QTranslator& traductor)
{
    const QString carpetas[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + "/translations"};
    for (const QString& carpeta : carpetas)
        if (traductor.load("qtbase_es", carpeta)) {
            app.installTranslator(&traductor);
            return;
        }
}

// A damaged file comes with the backup to put back by hand, when there is one.
QString no_se_pudo_preparar(const Rutas& rutas, const std::exception& e)
{
    if (sin_servidor(e)) return no_se_pudo_abrir(e);
    return QString::fromUtf8(std::string("No se pudo preparar la base de datos:\n") + e.what()
                             + como_restaurar(rutas, e));
}

QString pregunta_restaurar(const std::string& copia, const std::exception& fallo)
{
    const std::string fecha = fecha_de_respaldo(texto_ruta(ruta_utf8(copia).filename()));
    return QString::fromUtf8(std::string("No se pudo abrir la base de datos:\n") + fallo.what()
                             + "\n\n¿Restaurar la copia del " + fecha + "?");
}

// After start-up failed with `fallo`: when the file is damaged and a backup
// exists, offers to put it back and, once it is back, prepares again. False,
// after telling the user why, when start-up cannot go on.
template <class Preparar>
bool restaurar_y_volver_a_preparar(Entorno& entorno, const std::exception& fallo, Preparar preparar)
{
    QWidget raiz;  // hidden root: owns the boxes, never shown
    const std::optional<std::string> copia = respaldo_para_restaurar(entorno.rutas, fallo);
    if (!copia
        || !entorno.dialogos.pregunta(&raiz, QStringLiteral("Restaurar copia de seguridad"),
                                      pregunta_restaurar(*copia, fallo))) {
        entorno.dialogos.error(&raiz, "Error", no_se_pudo_preparar(entorno.rutas, fallo));
        return false;
    }
    try {
        restaurar_respaldo(entorno.rutas, *copia, entorno.reloj.ahora());
    } catch (const std::exception& e) {
        entorno.dialogos.error(&raiz, "Error",
                               QString::fromUtf8(std::string("No se pudo restaurar la copia de "
                                                             "seguridad:\n")
                                                 + e.what()));
        return false;
    }
    try {
        preparar();
    } catch (const std::exception& e) {
        entorno.dialogos.error(&raiz, "Error", no_se_pudo_preparar(entorno.rutas, e));
        return false;
    }
    return true;
}

}  // namespace

QWidget* iniciar_app(Entorno& entorno, const std::string& rol, const std::string& cuenta)
{
    QWidget* ventana = nullptr;
    if (rol == "admin")
        ventana = new AdminWindow(entorno, cuenta);
    else
        ventana = new UsuarioWindow(entorno, cuenta);
    ventana->show();
    return ventana;
}

Arranque::Arranque(Entorno& entorno) : entorno_(entorno) {}

Arranque::~Arranque()
{
    delete login_;
    delete ventana_;
}

bool Arranque::iniciar()
{
    // Boxes of the start-up phase must not end the program when they close.
    QApplication::setQuitOnLastWindowClosed(false);
    // The forgotten-day offer under a hidden root that owns its boxes, then
    // the sign-in window.
    auto preparar = [this] {
        {
            QWidget raiz;
            ofrecer_cierre_pendiente(entorno_, &raiz);
        }
        login_ = new LoginWindow(entorno_, [this](const std::string& rol) { on_login_success(rol); });
    };
    try {
        preparar();
    } catch (const std::exception& e) {
        if (!restaurar_y_volver_a_preparar(entorno_, e, preparar)) return false;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    login_->show();
    return true;
}

void Arranque::on_login_success(const std::string& rol)
{
    // The sign-in window is gone before the role's window exists; it is
    // deleted once its own handler has returned.
    const std::string cuenta = login_->cuenta_ingresada();
    login_->hide();
    login_->deleteLater();
    login_ = nullptr;
    try {
        ventana_ = iniciar_app(entorno_, rol, cuenta);
    } catch (const std::exception& e) {
        entorno_.dialogos.error(nullptr, "Error", no_se_pudo_abrir(e));
        QCoreApplication::exit(0);
    }
}

int ejecutar_programa(int argc, char** argv)
{
    declarar_dpi();
    Aplicacion app(argc, argv);
    QTranslator traductor;
    cargar_traduccion(app, traductor);
    aplicar_tema_oscuro(app);
    instalar_lienzo_accesible();

    RelojSistema reloj;
    DialogosQt dialogos;
    AbridorQt abridor;
    // Never the working directory instead: the data would be created
    // wherever the program happened to be started.
    const std::optional<std::string> base = obtener_base_path();
    if (!base) {
        dialogos.error(nullptr, "Error", "No se pudo encontrar la carpeta del programa.");
        return 0;
    }
    Entorno entorno{Rutas::desde_base(*base), reloj, dialogos, abridor};
    if (app.arguments().contains(OPCION_COPIAR_A_POSTGRESQL))
        return copiar_al_servidor(entorno.rutas, dialogos) ? 0 : 1;
    try {
        entorno.rutas.DB_PATH = leer_base_datos(entorno.rutas.CONFIG_PATH, entorno.rutas.DB_PATH);
    } catch (const std::exception& e) {
        dialogos.error(nullptr, "Error", QString::fromUtf8(e.what()));
        return 0;
    }
    Arranque arranque(entorno);
    if (arranque.iniciar()) app.exec();
    return 0;
}
