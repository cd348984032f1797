/*
 * Tests each transport that ImpresorasSistema::enviar uses: a device file, raw TCP by address or
 * host name, and a CUPS queue. The call returns nullopt when the printer took the ticket, or a
 * reason in Spanish, and the tests check either that the exact bytes arrived or that the reason
 * contains a given phrase. Local helpers stand in for each printer: files and FIFOs in a temporary
 * folder, ImpresoraRed servers in several modes, a name server that never answers, and a private
 * cupsd with raw queues. Some checks need root or an installed cupsd and are skipped without them.
 * Slow sends run on another thread under a time guard.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include "core/impresion/ticket_impresora.h"
#include "soporte/impresora_red.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

using T = DestinoImpresora::Tipo;
using Modo = ImpresoraRed::Modo;

// What a printer that answers its state finds after the ticket.
const std::string PEDIDO_ESTADO("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9);

// The file is read in binary, so NULs and control bytes compare exactly. A file that cannot be
// opened gives an empty string.
std::string contenido(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The s literal keeps the embedded NUL inside the line name instead of ending the string there.
// The 3000 padding bytes lengthen the payload, so a transport that loses or cuts bytes shows up in
// the comparison.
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

// ASSERT_TRUE only leaves this helper, so a case that was wrongly printed fails and the loop goes
// on to the next case.
void contiene(const std::optional<std::string>& motivo, const std::string& esperado)
{
    ASSERT_TRUE(motivo.has_value()) << "se dio por impreso; se esperaba «" << esperado << "»";
    EXPECT_NE(motivo->find(esperado), std::string::npos) << *motivo;
}

// root writes anywhere, so as root the sending runs in a child process
// that has become "nobody" first; the reason comes back through a pipe.
std::optional<std::string> enviar_sin_privilegios(const DestinoImpresora& destino, const std::string& bytes)
{
    // Without root, the send runs in this process.
    if (::geteuid() != 0) return ImpresorasSistema().enviar(destino, bytes);
    int tubo[2];
    if (::pipe(tubo) != 0) return "(sin tubo)";
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        // The group is dropped before the user, because after setuid the process could no longer
        // call setgid.
        const bool sin_root = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const std::string r =
            sin_root ? ImpresorasSistema().enviar(destino, bytes).value_or("") : "(sigue siendo root)";
        const ssize_t n = ::write(tubo[1], r.data(), r.size());
        ::_exit(n == static_cast<ssize_t>(r.size()) ? 0 : 1);
    }
    ::close(tubo[1]);
    std::string r;
    char trozo[512];
    // Reads until end of file. This arrives once the child exits, because the parent closed its
    // own write end before reading.
    for (ssize_t n; (n = ::read(tubo[0], trozo, sizeof trozo)) > 0;) r.append(trozo, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    ::waitpid(hijo, nullptr, 0);
    if (r.empty()) return std::nullopt;
    return r;
}

struct CasoArchivo {
    const char* nombre;
    std::function<void(const std::string&)> crear;
    const char* motivo;  // nullptr when it must print
    bool sin_privilegios = false;
};

TEST(Transportes, UnDispositivoRecibeExactamenteLosBytesOExplicaPorQueNo)
{
    // Every case creates something at the same name in a fresh folder. "desenchufada" creates
    // nothing, so the path does not exist.
    const CasoArchivo casos[] = {
        {"archivo", [](const std::string& r) { std::ofstream{r}; }, nullptr},
        // A stand-in printer file holding a longer, older ticket.
        {"archivo con un ticket anterior", [](const std::string& r) { std::ofstream{r} << std::string(9000, 'z'); },
         nullptr},
        {"fifo sin lector", [](const std::string& r) { ASSERT_EQ(::mkfifo(r.c_str(), 0600), 0); },
         "la impresora no está conectada"},
        {"sin permiso",
         [](const std::string& r) {
             // Mode 0444 refuses writes to ordinary users, but root ignores it, so this case sends
             // through enviar_sin_privilegios.
             std::ofstream{r};
             ::chmod(r.c_str(), 0444);
             // "nobody" must reach the file to be refused by its mode.
             ::chmod(std::filesystem::path(r).parent_path().c_str(), 0755);
         },
         "agregue el usuario al grupo lp", true},
        {"desenchufada", [](const std::string&) {}, "la impresora no está conectada"},
    };
    const std::string bytes = bytes_de_prueba();
    for (const CasoArchivo& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const std::string ruta = dir.filePath("lp0").toStdString();
        c.crear(ruta);
        // For a device only the type and the path are set. The host, port and send options stay
        // empty.
        const DestinoImpresora destino{T::dispositivo, {}, 0, ruta, {}};
        const std::optional<std::string> motivo =
            c.sin_privilegios ? enviar_sin_privilegios(destino, bytes) : ImpresorasSistema().enviar(destino, bytes);
        if (c.motivo) {
            contiene(motivo, c.motivo);
        } else {
            EXPECT_EQ(motivo, std::nullopt);
            EXPECT_EQ(contenido(ruta), bytes);
        }
    }
}

struct CasoRed {
    const char* nombre;
    Modo modo;
    std::string estado;   // the printer's answers to DLE EOT
    // Only Modo::cierra_tras reads this. The other cases pass 0.
    std::size_t cuantos;  // for cierra_tras
    bool pedir_estado;
    const char* motivo;  // nullptr when it must print
};

TEST(Transportes, LaRedDaPorImpresoSoloLoQueLaImpresoraTomo)
{
    const std::string bien = ImpresoraRed::estado_bien();
    // Three cases must print: status asked and answered, status asked and never answered, and
    // status not asked. The others must fail. A reset on accept and a close after 100 bytes both
    // report a cut connection. The three status answers map to no paper, cover open and offline.
    const CasoRed casos[] = {
        {"lee todo y contesta su estado", Modo::lee_todo, bien, 0, true, nullptr},
        {"no contesta su estado", Modo::lee_todo, "", 0, true, nullptr},
        {"sin preguntar el estado", Modo::lee_todo, bien, 0, false, nullptr},
        {"resetea al aceptar", Modo::resetea, bien, 0, true, "cortó la conexión antes de recibir todo"},
        {"cierra tras 100 bytes", Modo::cierra_tras, bien, 100, true, "cortó la conexión antes de recibir todo"},
        {"sin papel", Modo::lee_todo, "\x1A\x32\x72", 0, true, "no tiene papel"},
        {"tapa abierta", Modo::lee_todo, "\x1A\x16\x12", 0, true, "tiene la tapa abierta"},
        {"fuera de línea", Modo::lee_todo, "\x1A\x12\x12", 0, true, "está fuera de línea"},
    };
    // Cutting the payload to 400 bytes means the printer that closes after 100 bytes stops in the
    // middle of the ticket.
    const std::string bytes = bytes_de_prueba().substr(0, 400);
    for (const CasoRed& c : casos) {
        SCOPED_TRACE(c.nombre);
        ImpresoraRed impresora(c.modo, c.estado, c.cuantos);
        DestinoImpresora destino{T::tcp, "127.0.0.1", impresora.puerto(), {}, {}};
        destino.envio.pedir_estado = c.pedir_estado;
        const std::optional<std::string> motivo = ImpresorasSistema().enviar(destino, bytes);
        if (c.motivo) {
            contiene(motivo, c.motivo);
        } else {
            EXPECT_EQ(motivo, std::nullopt);
            // When the status is asked, the printer receives the ticket followed by PEDIDO_ESTADO.
            EXPECT_EQ(impresora.recibido(), c.pedir_estado ? bytes + PEDIDO_ESTADO : bytes);
        }
    }
}

TEST(Transportes, LaRedRespetaSusLimitesYLlegaAUnaDireccionIPv6)
{
    {
        SCOPED_TRACE("puerto cerrado");
        QTcpServer cerrado;
        ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost, 0));
        const quint16 puerto = cerrado.serverPort();
        // The port was just in use and is now closed, so connecting to it is refused.
        cerrado.close();
        contiene(ImpresorasSistema().enviar({T::tcp, "127.0.0.1", puerto, {}, {}}, "x"), "rechazó la conexión");
    }
    {
        SCOPED_TRACE("una impresora que nunca lee no retiene más que el límite del trabajo");
        ImpresoraRed impresora(Modo::no_lee);
        DestinoImpresora destino{T::tcp, "127.0.0.1", impresora.puerto(), {}, {}};
        destino.envio.espera_total_ms = 1000;
        // The payload is 64 << 20 bytes, which is 64 MiB and far more than socket buffers hold, so
        // the send stalls. The 1000 ms limit must end it with the "1 s" reason.
        contiene(ImpresorasSistema().enviar(destino, std::string(64 << 20, 'x')), "no recibió el ticket en 1 s");
    }
    {
        SCOPED_TRACE("IPv6 entre corchetes");
        std::optional<ImpresoraRed> impresora;
        // The ImpresoraRed constructor throws when it cannot listen on ::1. In that case the test
        // is skipped instead of failing.
        try {
            impresora.emplace(Modo::lee_todo, ImpresoraRed::estado_bien(), 0, "::1");
        } catch (const std::exception&) {
            GTEST_SKIP() << "este equipo no tiene IPv6 en el loopback";
        }
        // The address is given in brackets, as a config line would give it. The destination keeps
        // the default send options, and those ask for the status, since PEDIDO_ESTADO follows the
        // text.
        const DestinoImpresora destino =
            leer_destino("tcp:[::1]:" + std::to_string(impresora->puerto()), "impresora_cocina");
        EXPECT_EQ(ImpresorasSistema().enviar(destino, "Hola\n"), std::nullopt);
        EXPECT_EQ(impresora->recibido(), "Hola\n" + PEDIDO_ESTADO);
    }
}

// A child process in its own mount namespace sees a resolv.conf whose name
// server takes the question and never answers; it sends to a printer named
// by host name and reports the reason through a pipe. root only.
TEST(Transportes, UnServidorDeNombresMudoNoPasaDelLimiteDeConexion)
{
    if (::geteuid() != 0) GTEST_SKIP() << "hace falta root para simular el servidor de nombres";
    QTemporaryDir dir;
    const std::string resolv = dir.filePath("resolv.conf").toStdString();
    // Timeout 30 with 3 attempts lets the resolver wait 90 s alone. The send must end well before
    // that.
    std::ofstream(resolv) << "nameserver 127.0.0.77\noptions timeout:30 attempts:3\n";
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        std::string r = "(sin espacio de montajes propio)";
        // This UDP socket, bound to the name server's address on port 53, receives the queries but
        // never answers them.
        const int mudo = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in dns{};
        dns.sin_family = AF_INET;
        dns.sin_port = htons(53);
        ::inet_pton(AF_INET, "127.0.0.77", &dns.sin_addr);
        // The new mount namespace, made recursively private, keeps the bind mount over resolv.conf
        // inside the child. If any step fails, r keeps its default text and the parent skips the
        // test.
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0
            && ::bind(mudo, reinterpret_cast<sockaddr*>(&dns), sizeof dns) == 0) {
            DestinoImpresora destino{T::tcp, "impresora.cocina.test", 9100, {}, {}};
            destino.envio.espera_conexion_ms = 1000;
            // "(impresa)" marks an unexpected print, kept apart from any reason.
            r = ImpresorasSistema().enviar(destino, "x").value_or("(impresa)");
        }
        (void)!::write(tubo[1], r.data(), r.size());
        ::_exit(0);
    }
    ::close(tubo[1]);
    // Well past the limit, yet far short of the resolver's own 90 s.
    pollfd p{tubo[0], POLLIN, 0};
    // If nothing arrives within 15 s, respondio is false and the read loop is skipped.
    const bool respondio = ::poll(&p, 1, 15000) > 0;
    std::string r;
    char trozo[512];
    for (ssize_t n; respondio && (n = ::read(tubo[0], trozo, sizeof trozo)) > 0;)
        r.append(trozo, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    ASSERT_TRUE(respondio) << "la búsqueda del nombre retuvo el envío más de 15 s";
    if (r == "(sin espacio de montajes propio)") GTEST_SKIP() << r;
    EXPECT_NE(r.find("no se encontró la dirección impresora.cocina.test en 1 s"), std::string::npos) << r;
}

// A real CUPS daemon of the test's own, on a socket in a temporary folder,
// with raw queues: one to the test's printer, one paused, one whose backend
// hangs, one whose printer is not there, one that rejects jobs.
class CupsPropio {
public:
    // Builds the server root with its spool, temp, cache and state folders. It links the system's
    // CUPS programs and the socket backend, writes the two config files and printers.conf with
    // five queues, and starts cupsd on them. It then waits up to 10 s for the socket file. The
    // process environment is pointed at that socket.
    explicit CupsPropio(int puerto)
    {
        const QString raiz = dir_.path();
        ::chmod(raiz.toLocal8Bit().constData(), 0755);  // the backends run as lp
        for (const char* sub : {"spool", "tmp", "cache", "state", "ppd", "bin/backend"}) QDir(raiz).mkpath(sub);
        const std::string r = raiz.toStdString();
        // The system's programs, and a backend that takes the job and never ends.
        for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
            std::filesystem::create_symlink(std::string("/usr/lib/cups/") + sub, r + "/bin/" + sub);
        std::filesystem::create_symlink("/usr/lib/cups/backend/socket", r + "/bin/backend/socket");
        // With no arguments the script exits at once. Called with arguments for a job, it sleeps
        // 600 s.
        escribir("bin/backend/colgado", "#!/bin/sh\n[ $# -eq 0 ] && exit 0\nexec sleep 600\n");
        ::chmod((r + "/bin/backend/colgado").c_str(), 0755);

        socket_ = r + "/cups.sock";
        // The daemon listens only on a Unix socket in the folder, and every location and operation
        // is allowed.
        escribir("cupsd.conf", "Listen " + socket_ + "\nLogLevel warn\nBrowsing No\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        escribir("cups-files.conf", "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nTempDir " + r
                                        + "/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r
                                        + "/error_log\nAccessLog " + r + "/access_log\nPageLog " + r
                                        + "/page_log\nServerBin " + r + "/bin\nDataDir /usr/share/cups\n");
        // This port is opened and closed again, so the Inalcanzable queue points at an address
        // where nothing listens.
        QTcpServer cerrado;
        cerrado.listen(QHostAddress::LocalHost, 0);
        const std::string sin_impresora = std::to_string(cerrado.serverPort());
        cerrado.close();
        // Pausada is stopped with a reason and a message, and Rechaza is not accepting jobs.
        // Tickets, Pausada and Rechaza all lead to the test's printer.
        escribir("printers.conf", cola("Tickets", "socket://127.0.0.1:" + std::to_string(puerto), "Idle", "Yes")
                                      + cola("Pausada", "socket://127.0.0.1:" + std::to_string(puerto), "Stopped",
                                             "Yes", "Reason paused\nStateMessage Pausada por el encargado\n")
                                      + cola("Colgada", "colgado:/", "Idle", "Yes")
                                      + cola("Inalcanzable", "socket://127.0.0.1:" + sin_impresora, "Idle", "Yes")
                                      + cola("Rechaza", "socket://127.0.0.1:" + std::to_string(puerto), "Idle", "No"));
        // -f keeps cupsd in the foreground, so QProcess owns it and can stop or terminate it.
        cupsd_.start(QString::fromStdString(cupsd()),
                     {"-f", "-c", raiz + "/cupsd.conf", "-s", raiz + "/cups-files.conf"});
        const QDeadlineTimer plazo(10000);
        while (!std::filesystem::exists(socket_) && !plazo.hasExpired()) cupsd_.waitForFinished(100);
        // Through the environment, which every thread reads, not only this one.
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        // Calling cupsSetServer(nullptr) drops any server set on this thread, so it also uses
        // CUPS_SERVER.
        cupsSetServer(nullptr);
    }
    ~CupsPropio()
    {
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        // The daemon is resumed first, because a stopped process does not act on the termination
        // signal until it is continued.
        detener(false);
        cupsd_.terminate();
        cupsd_.waitForFinished(5000);
    }
    // The daemon counts as running while its socket file exists.
    bool en_marcha() const { return std::filesystem::exists(socket_); }
    std::string registro() const { return contenido(dir_.filePath("error_log").toStdString()); }
    // Stops the daemon in its tracks, as a hung service, or lets it go on.
    void detener(bool si) { ::kill(static_cast<pid_t>(cupsd_.processId()), si ? SIGSTOP : SIGCONT); }

    // Returns an empty string when neither path exists, which makes the CUPS test skip.
    static std::string cupsd()
    {
        for (const char* r : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"})
            if (std::filesystem::exists(r)) return r;
        return {};
    }

private:
    // Builds one printers.conf entry. Extra lines in mas go just before Accepting.
    static std::string cola(const std::string& nombre, const std::string& uri, const char* estado, const char* acepta,
                            const std::string& mas = {})
    {
        return "<Printer " + nombre + ">\nDeviceURI " + uri + "\nState " + estado + "\n" + mas + "Accepting " + acepta
               + "\nShared No\n</Printer>\n";
    }
    void escribir(const char* nombre, const std::string& texto)
    {
        std::ofstream(dir_.filePath(nombre).toStdString()) << texto;
    }

    QTemporaryDir dir_;
    std::string socket_;
    QProcess cupsd_;
};

// A queue destination with only its name and a total wait, which is 10 s by default.
DestinoImpresora cola(const char* nombre, int espera_total_ms = 10000)
{
    DestinoImpresora d{T::cola, {}, 0, nombre, {}};
    d.envio.espera_total_ms = espera_total_ms;
    return d;
}

// Sent from another thread, as the comandas are, with a guard far beyond
// the limit so that a transport with no limit fails instead of hanging.
std::optional<std::string> enviar_desde_otro_hilo(const DestinoImpresora& destino, const std::string& bytes,
                                                  const std::function<void()>& si_se_cuelga)
{
    // The lambda captures destino and bytes by reference. That holds because the thread is joined
    // before this function returns.
    std::packaged_task<std::optional<std::string>()> tarea([&] { return ImpresorasSistema().enviar(destino, bytes); });
    std::future<std::optional<std::string>> resultado = tarea.get_future();
    std::thread hilo(std::move(tarea));
    // If the send takes more than 30 s, si_se_cuelga runs so the send can finish. Otherwise join
    // would wait forever.
    const bool a_tiempo = resultado.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!a_tiempo) si_se_cuelga();
    hilo.join();
    EXPECT_TRUE(a_tiempo) << "el envío pasó de 30 s";
    return resultado.get();
}

TEST(Transportes, UnaColaDeCupsSoloDaPorImpresoLoQueImprimio)
{
    if (CupsPropio::cupsd().empty()) GTEST_SKIP() << "cupsd no está instalado (scripts/preparar.sh instala cups)";
    ImpresoraRed impresora(Modo::lee_todo);
    CupsPropio cups(impresora.puerto());
    ASSERT_TRUE(cups.en_marcha()) << cups.registro();
    const std::string bytes = bytes_de_prueba();
    auto nada = [] {};

    EXPECT_EQ(enviar_desde_otro_hilo(cola("Tickets"), bytes, nada), std::nullopt) << cups.registro();
    EXPECT_EQ(impresora.recibido(), bytes) << "raw: the queue passes the bytes untouched";

    // Each phrase must appear in the reason. For Pausada that means the stopped state, its reason
    // and its state message. The 2000 and 3000 ms limits appear as "2 s" and "3 s".
    const std::pair<DestinoImpresora, std::vector<const char*>> fallidas[] = {
        {cola("NoExiste"), {"no existe la cola de impresión NoExiste"}},
        {cola("Pausada"), {"la cola de impresión Pausada está detenida", "en pausa", "Pausada por el encargado"}},
        {cola("Rechaza"), {"la cola de impresión Rechaza no acepta trabajos"}},
        {cola("Colgada", 2000), {"la cola Colgada no imprimió el ticket en 2 s"}},
        {cola("Inalcanzable", 3000), {"la cola Inalcanzable no imprimió el ticket en 3 s"}},
    };
    for (const auto& [destino, motivos] : fallidas) {
        SCOPED_TRACE(destino.ruta);
        const std::optional<std::string> motivo = enviar_desde_otro_hilo(destino, bytes, nada);
        for (const char* m : motivos) contiene(motivo, m);
    }

    SCOPED_TRACE("el servicio colgado");
    // The daemon is stopped with SIGSTOP. The callback continues it if the send outlasts the 30 s
    // guard, and the 2 s limit must give "no respondió".
    cups.detener(true);
    contiene(enviar_desde_otro_hilo(cola("Tickets", 2000), bytes, [&] { cups.detener(false); }), "no respondió en 2 s");
    // Continues the daemon again. If the callback already continued it, this changes nothing.
    cups.detener(false);
}

}  // namespace
