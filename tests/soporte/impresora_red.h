#pragma once
// A network receipt printer for the tests: a listener on the loopback that
// keeps what each connection brings.

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

class QTcpServer;

// Everything one connection to the listener brings, until the sender
// closes; "(sin conexión)" when none came within the wait.
std::string recibir(QTcpServer& servidor, int espera_ms = 2000);

// A printer that serves one connection on its own thread while the sender
// waits, the way a real one does, or misbehaves as told.
class ImpresoraRed {
public:
    enum class Modo {
        lee_todo,     // reads to the end, then closes
        resetea,      // resets the connection as soon as it is accepted
        cierra_tras,  // reads `cuantos` bytes and closes
        no_lee,       // accepts and never reads
    };
    // `estado` holds the answers to DLE EOT 1, 2 and 4, one byte each; an
    // empty one never answers.
    explicit ImpresoraRed(Modo modo, std::string estado = {}, std::size_t cuantos = 0,
                          const char* direccion = "127.0.0.1");
    ~ImpresoraRed();
    ImpresoraRed(const ImpresoraRed&) = delete;
    ImpresoraRed& operator=(const ImpresoraRed&) = delete;

    int puerto() const { return puerto_; }
    // What the connection brought, once it ended.
    std::string recibido();

    // A healthy ESC/POS printer's answers: online, no cause, paper present.
    static std::string estado_bien() { return std::string("\x12\x12\x12", 3); }

private:
    void atender();

    Modo modo_;
    std::string estado_;
    std::size_t cuantos_;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::string recibido_;
    std::thread hilo_;
};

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
