// The process that the start-up and memory benchmarks start and time. It
// runs from a copy placed in the base folder under test, as the program does
// from its own folder, and ends on its own:
//   inicio           real start-up until the sign-in window has painted
//   inicio_y_hash    one password hash, then the same start-up on a folder
//                    whose accounts exist (the floor of a first start)
//   vacio            an empty window shown and painted (the floor)
//   memoria_admin    administration window after a search that lists every
//                    product; prints the peak resident set in KiB
//   memoria_usuario  order screen after a search; same output
//   memoria_vacia    an empty window shown; same output (the floor)
// Questions (the forgotten-day offer) are answered no, so nothing waits.

#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "app/inicio.h"
#include "comun/entorno_callado.h"
#include "core/cuentas/contrasena.h"
#include "ui/admin.h"
#include "ui/comun/tema.h"
#include "ui/usuario.h"

namespace {

// Quits the event loop once the watched window has painted.
class AlPintar : public QObject {
public:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

int hasta_pintar(QWidget* ventana)
{
    AlPintar filtro;
    ventana->installEventFilter(&filtro);
    ventana->show();
    return QApplication::exec();
}

long pico_kib()
{
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind("VmHWM:", 0) == 0) return std::stol(linea.substr(6));
    return -1;
}

void buscar(QLineEdit* campo, const QString& texto)
{
    campo->setText(texto);
    QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, texto.right(1));
    QApplication::sendEvent(campo, &suelta);
}

int medir_memoria(QWidget* ventana, const char* campo, const QString& texto)
{
    ventana->show();
    if (campo) buscar(ventana->findChild<QLineEdit*>(campo), texto);
    QApplication::processEvents();
    ventana->repaint();
    std::printf("%ld\n", pico_kib());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string modo = argc > 1 ? argv[1] : "inicio";
    QApplication app(argc, argv);
    aplicar_tema_oscuro(app);
    EntornoCallado entorno(Rutas::desde_base(obtener_base_path().value()));

    if (modo == "vacio") {
        QWidget w;
        w.resize(350, 300);
        return hasta_pintar(&w);
    }
    if (modo == "inicio" || modo == "inicio_y_hash") {
        if (modo == "inicio_y_hash") hashear_contrasena("1234");
        Arranque arranque(entorno.entorno);
        if (!arranque.iniciar()) return 1;
        return hasta_pintar(arranque.login_window());
    }
    if (modo == "memoria_admin") {
        AdminWindow w(entorno.entorno);
        return medir_memoria(&w, "search_entry", "%");
    }
    if (modo == "memoria_usuario") {
        UsuarioWindow w(entorno.entorno);
        return medir_memoria(&w, "search_entry", "caf");
    }
    if (modo == "memoria_vacia") {
        QWidget w;
        w.resize(1150, 750);
        return medir_memoria(&w, nullptr, {});
    }
    std::fprintf(stderr, "modo desconocido: %s\n", modo.c_str());
    return 2;
}
