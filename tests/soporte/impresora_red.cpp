/*
 * Network printer doubles for the tests, on the loopback. recibir drains one connection that a Qt
 * server accepted. ImpresoraRed binds a listener to a port the kernel picks and serves one
 * connection on its own thread; that thread fills recibido_, which recibido() hands out only after
 * joining it. ImpresoraColgada fills a listener's queue so later connections hang. Every wait
 * polls in short slices, so the destructors, by setting parar_ or closing sockets, end them
 * quickly.
 */
#include "soporte/impresora_red.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

// Reads until the sender disconnects or espera_ms runs out; the readAll after the loop picks up
// bytes that came with the disconnect.
std::string recibir(QTcpServer& servidor, int espera_ms)
{
    if (!servidor.hasPendingConnections() && !servidor.waitForNewConnection(espera_ms)) return "(sin conexión)";
    QTcpSocket* s = servidor.nextPendingConnection();
    std::string bytes;
    const QDeadlineTimer plazo(espera_ms);
    while (s->state() == QAbstractSocket::ConnectedState && !plazo.hasExpired()) {
        s->waitForReadyRead(static_cast<int>(plazo.remainingTime()));
        bytes += s->readAll().toStdString();
    }
    bytes += s->readAll().toStdString();
    delete s;
    return bytes;
}

namespace {

// The longest a test printer waits for its sender.
constexpr int ESPERA_MS = 20000;

// Each 50 ms slice rechecks parar. Returns false after ESPERA_MS with nothing to read, or once
// parar is set.
bool listo(int fd, const std::atomic<bool>& parar)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ESPERA_MS);
    while (!parar && std::chrono::steady_clock::now() < limite) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
}

}  // namespace

ImpresoraRed::ImpresoraRed(Modo modo, std::string estado, std::size_t cuantos, const char* direccion)
    : modo_(modo), estado_(std::move(estado)), cuantos_(cuantos)
{
    sockaddr_storage dir{};
    socklen_t largo = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&dir);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&dir);
    // The port stays 0 from the zeroed storage, so the kernel picks a free one, which getsockname
    // reads back.
    if (::inet_pton(AF_INET, direccion, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        largo = sizeof *v4;
    } else if (::inet_pton(AF_INET6, direccion, &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        largo = sizeof *v6;
    } else {
        throw std::runtime_error(std::string("dirección de prueba inválida: ") + direccion);
    }
    escucha_ = ::socket(dir.ss_family, SOCK_STREAM, 0);
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), largo) != 0 || ::listen(escucha_, 4) != 0)
        throw std::runtime_error(std::string("no se pudo escuchar en ") + direccion);
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo);
    puerto_ = ntohs(dir.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    hilo_ = std::thread([this] { atender(); });
}

ImpresoraRed::~ImpresoraRed()
{
    // Ends atender's polling and the no_lee wait, and joins before closing the listener the thread
    // may still poll.
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    ::close(escucha_);
}

std::string ImpresoraRed::recibido()
{
    // Joining first leaves recibido_ complete and no longer written; a later call finds the thread
    // already joined.
    if (hilo_.joinable()) hilo_.join();
    return recibido_;
}

void ImpresoraRed::atender()
{
    if (!listo(escucha_, parar_)) return;
    const int c = ::accept(escucha_, nullptr, nullptr);
    if (c < 0) return;
    if (modo_ == Modo::resetea) {
        // Lingering with zero time makes close reset the connection.
        const linger al_instante{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &al_instante, sizeof al_instante);
    } else if (modo_ == Modo::no_lee) {
        while (!parar_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        std::size_t buscado = 0;  // where the next status request may start
        char trozo[4096];
        // For cierra_tras each read asks only for what is missing: with cuantos 10 and 6 received,
        // cabe is 4.
        while (modo_ != Modo::cierra_tras || recibido_.size() < cuantos_) {
            if (!listo(c, parar_)) break;
            const std::size_t cabe = modo_ == Modo::cierra_tras ? cuantos_ - recibido_.size() : sizeof trozo;
            const ssize_t n = ::recv(c, trozo, std::min(cabe, sizeof trozo), 0);
            if (n <= 0) break;
            recibido_.append(trozo, static_cast<std::size_t>(n));
            // buscado only advances, so each request is answered once even across reads; a request
            // still missing its third byte waits for the next read.
            for (; buscado + 3 <= recibido_.size(); ++buscado) {
                if (recibido_.compare(buscado, 2, "\x10\x04") != 0 || estado_.size() < 3) continue;
                // A request byte of 1 gets estado_[0], 2 gets estado_[1], and any other gets
                // estado_[2].
                const std::size_t cual = recibido_[buscado + 2] == 1 ? 0 : recibido_[buscado + 2] == 2 ? 1 : 2;
                (void)!::send(c, &estado_[cual], 1, MSG_NOSIGNAL);
            }
        }
    }
    ::close(c);
}

ImpresoraColgada::ImpresoraColgada()
{
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), largo) != 0
        || ::listen(escucha_, 0) != 0)
        throw std::runtime_error("no se pudo escuchar en 127.0.0.1");
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo);
    puerto_ = ntohs(direccion.sin_port);
    // The queue holds one more than its length: these fill it, and every
    // later connection's handshake is dropped.
    for (int i = 0; i < 3; ++i) {
        // These sockets stay open in llenado_ until the destructor, keeping the queue full.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Non-blocking: the handshake goes on after the call returns.
        (void)::connect(s, reinterpret_cast<sockaddr*>(&direccion), largo);
        llenado_.push_back(s);
    }
    ::usleep(100000);
}

ImpresoraColgada::~ImpresoraColgada()
{
    for (int s : llenado_) ::close(s);
    ::close(escucha_);
}
