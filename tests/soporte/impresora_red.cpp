#include "soporte/impresora_red.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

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

ImpresoraColgada::ImpresoraColgada()
{
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    ::bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), largo);
    ::listen(escucha_, 0);
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo);
    puerto_ = ntohs(direccion.sin_port);
    // The queue holds one more than its length: these fill it, and every
    // later connection's handshake is dropped.
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&direccion), largo);
        llenado_.push_back(s);
    }
    ::usleep(100000);
}

ImpresoraColgada::~ImpresoraColgada()
{
    for (int s : llenado_) ::close(s);
    ::close(escucha_);
}
