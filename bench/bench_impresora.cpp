// A 100-line ticket encoded and sent to a receipt printer on the network (a
// listener on this machine) until the printer confirmed it, next to its
// floor: the same bytes written to a socket by hand, with the listener
// draining both the same way.

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <QTcpServer>
#include <QTcpSocket>

#include "core/impresion/ticket_impresora.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

TicketImpresion ticket_de_100()
{
    TicketImpresion t;
    t.encabezado = {"Café Aroma"};
    for (int i = 0; i < 100; ++i) {
        t.lineas.push_back({"Café con leche y medialuna n.º " + std::to_string(i), 250 + i});
        t.subtotal += 250 + i;
    }
    t.total = t.subtotal;
    t.metodo = "Efectivo";
    t.cliente_o_mesa = "Mesa 12";
    t.fecha_hora = "14/03/2026 21:05";
    t.numero = 154;
    return t;
}

// The printer, on a thread of its own as a real one is: reads each
// connection to the end and closes it, which is what the sender waits for.
class Impresora {
public:
    Impresora()
    {
        std::promise<quint16> puerto;
        std::future<quint16> listo = puerto.get_future();
        hilo_ = std::thread([this, &puerto] {
            QTcpServer servidor;
            servidor.listen(QHostAddress::LocalHost, 0);
            puerto.set_value(servidor.serverPort());
            while (!parar_) {
                if (!servidor.waitForNewConnection(100)) continue;
                std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
                while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(1000)) s->readAll();
            }
        });
        puerto_ = listo.get();
    }
    ~Impresora()
    {
        parar_ = true;
        hilo_.join();
    }
    quint16 puerto() const { return puerto_; }

private:
    std::atomic<bool> parar_{false};
    quint16 puerto_ = 0;
    std::thread hilo_;
};

void BM_TicketImpresora100Lineas(benchmark::State& state)
{
    Impresora impresora;
    DestinoImpresora destino{DestinoImpresora::Tipo::tcp, "127.0.0.1", impresora.puerto(), {}, {}};
    destino.envio.pedir_estado = false;  // the floor asks nothing either
    const TicketImpresion ticket = ticket_de_100();
    ImpresorasSistema impresoras;
    for (auto _ : state)
        if (impresoras.enviar(destino, codificar_ticket(ticket, PerfilImpresora{}))) state.SkipWithError("no se envió");
}
BENCHMARK(BM_TicketImpresora100Lineas)->Unit(benchmark::kMicrosecond);

// The same bytes written by hand, closing our side and waiting for the
// printer's close as the transport does.
void BM_TicketImpresora100Lineas_Piso(benchmark::State& state)
{
    Impresora impresora;
    const std::string bytes = codificar_ticket(ticket_de_100(), PerfilImpresora{});
    for (auto _ : state) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, impresora.puerto());
        s.waitForConnected();
        s.write(bytes.data(), static_cast<qint64>(bytes.size()));
        while (s.bytesToWrite() > 0) s.waitForBytesWritten();
#ifdef _WIN32
        ::shutdown(static_cast<SOCKET>(s.socketDescriptor()), SD_SEND);
#else
        ::shutdown(static_cast<int>(s.socketDescriptor()), SHUT_WR);
#endif
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(1000)) s.readAll();
    }
}
BENCHMARK(BM_TicketImpresora100Lineas_Piso)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
