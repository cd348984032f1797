// A 100-line ticket encoded and sent to a receipt printer on the network (a
// listener on this machine), next to its floor: the same bytes written to a
// socket by hand, with the listener draining both the same way.

#include <benchmark/benchmark.h>

#include <string>

#include <QTcpServer>
#include <QTcpSocket>

#include "core/ticket_impresora.h"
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

// The printer: takes one connection and reads it to the end.
void vaciar(QTcpServer& servidor)
{
    if (!servidor.waitForNewConnection(3000)) return;
    QTcpSocket* s = servidor.nextPendingConnection();
    while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(1000)) s->readAll();
    s->readAll();
    delete s;
}

void BM_TicketImpresora100Lineas(benchmark::State& state)
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    const DestinoImpresora destino{DestinoImpresora::Tipo::tcp, "127.0.0.1", servidor.serverPort(), {}};
    const TicketImpresion ticket = ticket_de_100();
    ImpresorasSistema impresoras;
    for (auto _ : state) {
        if (impresoras.enviar(destino, codificar_ticket(ticket, PerfilImpresora{}))) state.SkipWithError("no se envió");
        vaciar(servidor);
    }
}
BENCHMARK(BM_TicketImpresora100Lineas)->Unit(benchmark::kMicrosecond);

void BM_TicketImpresora100Lineas_Piso(benchmark::State& state)
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    const std::string bytes = codificar_ticket(ticket_de_100(), PerfilImpresora{});
    for (auto _ : state) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
        s.waitForConnected();
        s.write(bytes.data(), static_cast<qint64>(bytes.size()));
        while (s.bytesToWrite() > 0) s.waitForBytesWritten();
        s.disconnectFromHost();
        vaciar(servidor);
    }
}
BENCHMARK(BM_TicketImpresora100Lineas_Piso)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
