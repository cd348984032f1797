#pragma once
// A network receipt printer for the tests: a listener on the loopback that
// keeps what each connection brings.

#include <string>

class QTcpServer;

// Everything one connection to the listener brings, until the sender
// closes; "(sin conexión)" when none came within the wait.
std::string recibir(QTcpServer& servidor, int espera_ms = 2000);
