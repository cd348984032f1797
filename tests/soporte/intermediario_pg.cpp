#include "soporte/intermediario_pg.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int PUERTO = 5432;

sockaddr_un direccion(const std::string& ruta)
{
    sockaddr_un d{};
    d.sun_family = AF_UNIX;
    if (ruta.size() >= sizeof d.sun_path) throw std::runtime_error("ruta de socket demasiado larga: " + ruta);
    std::memcpy(d.sun_path, ruta.c_str(), ruta.size() + 1);
    return d;
}

std::string socket_en(const std::string& carpeta, int puerto)
{
    return carpeta + "/.s.PGSQL." + std::to_string(puerto);
}

bool enviar_todo(int s, const char* datos, std::size_t n)
{
    while (n > 0) {
        const ssize_t e = send(s, datos, n, MSG_NOSIGNAL);
        if (e <= 0) return false;
        datos += e;
        n -= static_cast<std::size_t>(e);
    }
    return true;
}

std::uint32_t largo(const std::string& b, std::size_t i)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24)
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 16)
           | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 8)
           | static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3]));
}

// A COMMIT sent as a simple query ('Q') or as the unnamed statement of the
// extended protocol ('P', an empty name, then the text).
bool es_commit(const std::string& b, std::size_t i, std::uint32_t n)
{
    using namespace std::string_literals;
    static const std::string commit = "COMMIT\0"s;  // with its terminating zero
    const std::string cuerpo = b.substr(i + 5, n - 4);
    if (b[i] == 'Q') return cuerpo == commit;
    return b[i] == 'P' && cuerpo.compare(0, 1 + commit.size(), std::string(1, '\0') + commit) == 0;
}

}  // namespace

IntermediarioPg::IntermediarioPg(const std::string& carpeta_servidor, int puerto)
    : destino_(socket_en(carpeta_servidor, puerto))
{
    char plantilla[] = "/tmp/cafeteria-intermediario.XXXXXX";
    if (!mkdtemp(plantilla)) throw std::runtime_error("no se pudo crear la carpeta del intermediario");
    carpeta_ = plantilla;
    escucha_ = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un d = direccion(socket_en(carpeta_, PUERTO));
    if (bind(escucha_, reinterpret_cast<const sockaddr*>(&d), sizeof d) != 0 || listen(escucha_, 16) != 0)
        throw std::runtime_error("el intermediario no pudo escuchar en " + carpeta_);
    aceptador_ = std::thread([this] { aceptar(); });
}

IntermediarioPg::~IntermediarioPg()
{
    fin_ = true;
    aceptador_.join();
    for (std::thread& t : pares_) t.join();
    close(escucha_);
    unlink(socket_en(carpeta_, PUERTO).c_str());
    rmdir(carpeta_.c_str());
}

std::string IntermediarioPg::por_aqui() const { return " host=" + carpeta_ + " port=" + std::to_string(PUERTO); }

void IntermediarioPg::aceptar()
{
    while (!fin_) {
        pollfd p{escucha_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const int cliente = accept(escucha_, nullptr, nullptr);
        if (cliente < 0) continue;
        const std::lock_guard<std::mutex> cerrojo(m_);
        pares_.emplace_back([this, cliente] { pasar(cliente); });
    }
}

void IntermediarioPg::pasar(int cliente)
{
    const int servidor = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un d = direccion(destino_);
    if (connect(servidor, reinterpret_cast<const sockaddr*>(&d), sizeof d) != 0) {
        close(servidor);
        close(cliente);
        return;
    }
    // The client's bytes are read message by message (the first one, the
    // start-up, has no type byte) so that a COMMIT is seen whole.
    std::string del_cliente;
    bool arranque = true;
    bool cliente_abierto = true;
    Corte corte = Corte::Ninguno;
    char buf[8192];
    while (!fin_) {
        pollfd p[2] = {{cliente_abierto ? cliente : -1, POLLIN, 0}, {servidor, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) continue;
        if (p[1].revents) {
            const ssize_t n = recv(servidor, buf, sizeof buf, 0);
            // After a cut the server's answer to the COMMIT goes nowhere, and
            // the connection ends with it.
            if (n <= 0 || !cliente_abierto) break;
            if (!enviar_todo(cliente, buf, static_cast<std::size_t>(n))) break;
        }
        if (!cliente_abierto || !p[0].revents) continue;
        const ssize_t n = recv(cliente, buf, sizeof buf, 0);
        if (n <= 0) break;
        del_cliente.append(buf, static_cast<std::size_t>(n));
        std::size_t i = 0;
        while (cliente_abierto) {
            const std::size_t cabecera = arranque ? 0 : 1;
            if (del_cliente.size() < i + cabecera + 4) break;
            const std::uint32_t largo_mensaje = largo(del_cliente, i + cabecera);
            const std::size_t total = cabecera + largo_mensaje;
            if (del_cliente.size() < i + total) break;
            if (!arranque && es_commit(del_cliente, i, largo_mensaje)) corte = corte_.exchange(Corte::Ninguno);
            const char tipo = arranque ? '\0' : del_cliente[i];
            if (corte != Corte::AntesDelCommit && !enviar_todo(servidor, del_cliente.data() + i, total)) break;
            i += total;
            arranque = false;
            // The client loses its connection before the COMMIT, or once the
            // server has all of it (up to its Sync); the server then either
            // never saw it (its transaction rolls back when the connection
            // ends) or runs it with no one to answer to.
            if (corte == Corte::Ninguno || (corte == Corte::DespuesDelCommit && tipo != 'Q' && tipo != 'S')) continue;
            shutdown(cliente, SHUT_RDWR);
            cliente_abierto = false;
            if (corte == Corte::AntesDelCommit) shutdown(servidor, SHUT_RDWR);
        }
        del_cliente.erase(0, i);
    }
    close(servidor);
    close(cliente);
}
