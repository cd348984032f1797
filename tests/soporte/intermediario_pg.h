#pragma once
// A go-between on a Unix socket of its own, in front of the test server:
// it passes every byte both ways, and can lose one COMMIT's connection the
// way a cut cable or a crashing server does, before the COMMIT reaches the
// server or after it did but before its answer comes back.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IntermediarioPg {
public:
    enum class Corte { Ninguno, AntesDelCommit, DespuesDelCommit };

    // The server's socket: its folder and port, as the server reports them.
    IntermediarioPg(const std::string& carpeta_servidor, int puerto);
    ~IntermediarioPg();
    IntermediarioPg(const IntermediarioPg&) = delete;
    IntermediarioPg& operator=(const IntermediarioPg&) = delete;

    // Keywords that, appended to a connection text, lead through here.
    std::string por_aqui() const;
    // The next COMMIT any connection sends is cut this way; later ones pass.
    void cortar_el_proximo_commit(Corte corte) { corte_ = corte; }

private:
    void aceptar();
    void pasar(int cliente);

    std::string carpeta_;
    std::string destino_;
    int escucha_ = -1;
    std::atomic<bool> fin_{false};
    std::atomic<Corte> corte_{Corte::Ninguno};
    std::mutex m_;
    std::vector<std::thread> pares_;
    std::thread aceptador_;
};
