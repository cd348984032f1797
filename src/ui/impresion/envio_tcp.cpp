// A network printer: the bytes written to its raw port, with a time-out to
// connect and another to write, both waited on without an event loop.

#include <QDeadlineTimer>
#include <QTcpSocket>

#include "ui/impresion/impresoras_sistema.h"

namespace {

std::string motivo_conexion(const QTcpSocket& socket, const std::string& donde)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return "la impresora " + donde + " rechazó la conexión (¿está encendida y es ese el puerto?)";
    case QAbstractSocket::HostNotFoundError: return "no se encuentra la dirección " + donde;
    case QAbstractSocket::SocketTimeoutError:
        return "la impresora " + donde + " no respondió en " + std::to_string(ESPERA_CONEXION_IMPRESORA_MS / 1000)
               + " s (¿está encendida y en la red?)";
    default: return "no se pudo conectar con la impresora " + donde;
    }
}

}  // namespace

std::optional<std::string> enviar_por_tcp(const std::string& anfitrion, int puerto, const std::string& bytes)
{
    const std::string donde = anfitrion + ":" + std::to_string(puerto);
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(anfitrion), static_cast<quint16>(puerto));
    if (!socket.waitForConnected(ESPERA_CONEXION_IMPRESORA_MS)) return motivo_conexion(socket, donde);

    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    const QDeadlineTimer plazo(ESPERA_ESCRITURA_IMPRESORA_MS);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(plazo.remainingTime())))
            return socket.state() == QAbstractSocket::ConnectedState
                       ? "la impresora " + donde + " no recibió el ticket en "
                             + std::to_string(ESPERA_ESCRITURA_IMPRESORA_MS / 1000) + " s (¿falta papel?)"
                       : "se cortó la conexión con la impresora " + donde;
    }
    socket.disconnectFromHost();
    return std::nullopt;
}
