#include "app/inicio.h"

#include <QApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "store/respaldo_datos.h"
#include "ui/admin.h"
#include "ui/dialogos_qt.h"
#include "ui/tema.h"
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

// A damaged file comes with the backup to put back, when there is one.
QString no_se_pudo_preparar(const Rutas& rutas, const std::exception& e)
{
    return QString::fromUtf8(std::string("No se pudo preparar la base de datos:\n") + e.what() +
                             como_restaurar(rutas, e));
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
    {
        QWidget raiz;  // hidden root: owns the start-up boxes, never shown
        try {
            ofrecer_cierre_pendiente(entorno_, &raiz);
        } catch (const std::exception& e) {
            entorno_.dialogos.error(&raiz, "Error", no_se_pudo_preparar(entorno_.rutas, e));
            return false;
        }
    }
    try {
        login_ = new LoginWindow(entorno_, [this](const std::string& rol) { on_login_success(rol); });
    } catch (const std::exception& e) {
        entorno_.dialogos.error(nullptr, "Error", no_se_pudo_preparar(entorno_.rutas, e));
        return false;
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
        entorno_.dialogos.error(nullptr, "Error", QString("No se pudo abrir la base de datos:\n") + e.what());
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
    Arranque arranque(entorno);
    if (arranque.iniciar()) app.exec();
    return 0;
}
