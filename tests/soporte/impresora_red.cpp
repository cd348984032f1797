#include "soporte/impresora_red.h"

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
