#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "core/ticket_impresora.h"
#include "soporte/impresora_red.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

std::string contenido(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string bytes_de_prueba()
{
    TicketImpresion t;
    t.encabezado = {"Café Aroma"};
    // A name with printer commands in it, a NUL among them.
    using namespace std::string_literals;
    t.lineas = {{"Té\x1bp\x00\x19\xfa verde"s, 180}, {"Medialunas (3)", 370}};
    t.subtotal = t.total = 550;
    t.metodo = "Efectivo";
    return codificar_ticket(t, PerfilImpresora{}) + std::string(3000, 'x');
}

// root writes anywhere, so as root the sending runs in a child process
// that has become "nobody" first; the reason comes back through a pipe.
std::optional<std::string> enviar_sin_privilegios(const DestinoImpresora& destino, const std::string& bytes)
{
    if (::geteuid() != 0) return ImpresorasSistema().enviar(destino, bytes);
    int tubo[2];
    if (::pipe(tubo) != 0) return "(sin tubo)";
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        const bool sin_root = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const std::string r =
            sin_root ? ImpresorasSistema().enviar(destino, bytes).value_or("") : "(sigue siendo root)";
        const ssize_t n = ::write(tubo[1], r.data(), r.size());
        ::_exit(n == static_cast<ssize_t>(r.size()) ? 0 : 1);
    }
    ::close(tubo[1]);
    std::string r;
    char trozo[512];
    for (ssize_t n; (n = ::read(tubo[0], trozo, sizeof trozo)) > 0;) r.append(trozo, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    ::waitpid(hijo, nullptr, 0);
    if (r.empty()) return std::nullopt;
    return r;
}

struct CasoTransporte {
    const char* nombre;
    // Sets up the destination; `recibido` then tells what arrived.
    std::function<DestinoImpresora(const QTemporaryDir&, QTcpServer&)> preparar;
    std::function<std::string(const DestinoImpresora&, QTcpServer&)> recibido;
    const char* motivo;  // nullptr when it must print
    bool sin_privilegios = false;
};

TEST(Transportes, CadaDestinoRecibeLosBytesOExplicaPorQueNo)
{
    using T = DestinoImpresora::Tipo;
    auto tcp = [](const QTemporaryDir&, QTcpServer& s) {
        return DestinoImpresora{T::tcp, "127.0.0.1", s.serverPort(), {}};
    };
    auto en_carpeta = [](const char* nombre, const std::function<void(const std::string&)>& crear) {
        return [nombre, crear](const QTemporaryDir& dir, QTcpServer&) {
            const std::string ruta = dir.filePath(nombre).toStdString();
            crear(ruta);
            return DestinoImpresora{T::dispositivo, {}, 0, ruta};
        };
    };
    auto nada = [](const DestinoImpresora&, QTcpServer&) { return std::string(); };
    const CasoTransporte casos[] = {
        {"red", tcp, [](const DestinoImpresora&, QTcpServer& s) { return recibir(s); }, nullptr},
        {"puerto cerrado",
         [](const QTemporaryDir&, QTcpServer& s) {
             const quint16 puerto = s.serverPort();
             s.close();
             return DestinoImpresora{T::tcp, "127.0.0.1", puerto, {}};
         },
         nada, "rechazó la conexión"},
        {"archivo", en_carpeta("lp0", [](const std::string& r) { std::ofstream{r}; }),
         [](const DestinoImpresora& d, QTcpServer&) { return contenido(d.ruta); }, nullptr},
        {"fifo sin lector", en_carpeta("fifo", [](const std::string& r) { ASSERT_EQ(::mkfifo(r.c_str(), 0600), 0); }),
         nada, "la impresora no está conectada"},
        {"sin permiso",
         en_carpeta("lp1",
                    [](const std::string& r) {
                        std::ofstream{r};
                        ::chmod(r.c_str(), 0444);
                        // "nobody" must reach the file to be refused by its mode.
                        ::chmod(std::filesystem::path(r).parent_path().c_str(), 0755);
                    }),
         nada, "agregue el usuario al grupo lp", true},
        {"desenchufada", en_carpeta("no_existe", [](const std::string&) {}), nada, "la impresora no está conectada"},
    };
    const std::string bytes = bytes_de_prueba();
    for (const CasoTransporte& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        QTcpServer servidor;
        ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
        const DestinoImpresora destino = c.preparar(dir, servidor);
        const std::optional<std::string> motivo =
            c.sin_privilegios ? enviar_sin_privilegios(destino, bytes) : ImpresorasSistema().enviar(destino, bytes);
        if (c.motivo) {
            ASSERT_TRUE(motivo.has_value());
            EXPECT_NE(motivo->find(c.motivo), std::string::npos) << *motivo;
        } else {
            EXPECT_EQ(motivo, std::nullopt);
            EXPECT_EQ(c.recibido(destino, servidor), bytes);
        }
    }
}

// A real CUPS daemon of the test's own, on a socket in a temporary folder,
// with a raw queue that sends to the test's listener.
class CupsPropio {
public:
    explicit CupsPropio(quint16 puerto)
    {
        const QString raiz = dir_.path();
        ::chmod(raiz.toLocal8Bit().constData(), 0755);  // the backends run as lp
        for (const char* sub : {"spool", "tmp", "cache", "state", "ppd"}) QDir(raiz).mkpath(sub);
        socket_ = (raiz + "/cups.sock").toStdString();
        escribir("cupsd.conf", "Listen " + socket_ + "\nLogLevel warn\nBrowsing No\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        const std::string r = raiz.toStdString();
        escribir("cups-files.conf", "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nTempDir " + r
                                        + "/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r
                                        + "/error_log\nAccessLog " + r + "/access_log\nPageLog " + r
                                        + "/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
        escribir("printers.conf", "<Printer Tickets>\nDeviceURI socket://127.0.0.1:" + std::to_string(puerto)
                                      + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");
        cupsd_.start(QString::fromStdString(cupsd()),
                     {"-f", "-c", raiz + "/cupsd.conf", "-s", raiz + "/cups-files.conf"});
        const QDeadlineTimer plazo(10000);
        while (!std::filesystem::exists(socket_) && !plazo.hasExpired()) cupsd_.waitForFinished(100);
        cupsSetServer(socket_.c_str());
    }
    ~CupsPropio()
    {
        cupsSetServer(nullptr);
        cupsd_.terminate();
        cupsd_.waitForFinished(5000);
    }
    bool en_marcha() const { return std::filesystem::exists(socket_); }
    std::string registro() const { return contenido(dir_.filePath("error_log").toStdString()); }

    static std::string cupsd()
    {
        for (const char* r : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"})
            if (std::filesystem::exists(r)) return r;
        return {};
    }

private:
    void escribir(const char* nombre, const std::string& texto)
    {
        std::ofstream(dir_.filePath(nombre).toStdString()) << texto;
    }

    QTemporaryDir dir_;
    std::string socket_;
    QProcess cupsd_;
};

TEST(Transportes, ColaDeCupsEnCrudoLlegaIgualALaImpresora)
{
    if (CupsPropio::cupsd().empty()) GTEST_SKIP() << "cupsd no está instalado (scripts/preparar.sh instala cups)";
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    CupsPropio cups(servidor.serverPort());
    ASSERT_TRUE(cups.en_marcha()) << cups.registro();

    const std::string bytes = bytes_de_prueba();
    const std::optional<std::string> motivo =
        ImpresorasSistema().enviar({DestinoImpresora::Tipo::cola, {}, 0, "Tickets"}, bytes);

    ASSERT_EQ(motivo, std::nullopt);
    EXPECT_EQ(recibir(servidor, 20000), bytes) << cups.registro();
    EXPECT_NE(ImpresorasSistema().enviar({DestinoImpresora::Tipo::cola, {}, 0, "NoExiste"}, bytes), std::nullopt);
}

}  // namespace
