#pragma once
// A network receipt printer for the tests: a listener on the loopback that
// keeps what each connection brings.

#include <string>
#include <vector>

class QTcpServer;

// Everything one connection to the listener brings, until the sender
// closes; "(sin conexión)" when none came within the wait.
std::string recibir(QTcpServer& servidor, int espera_ms = 2000);

// A network printer that never answers: a listener on the loopback whose
// queue of connections is full and never accepted, so a new connection
// hangs until the sender gives up.
class ImpresoraColgada {
public:
    ImpresoraColgada();
    ~ImpresoraColgada();
    ImpresoraColgada(const ImpresoraColgada&) = delete;
    ImpresoraColgada& operator=(const ImpresoraColgada&) = delete;
    int puerto() const { return puerto_; }

private:
    int escucha_ = -1;
    int puerto_ = 0;
    std::vector<int> llenado_;
};
