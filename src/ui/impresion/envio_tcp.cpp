// A network printer, spoken to with the system's sockets rather than Qt's:
// only they tell a printer's reset from its orderly close and close one
// direction of the connection. Every wait, the name lookup's included, is
// bounded, and none needs an event loop.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <poll.h>
#endif

#include "ui/impresion/impresoras_sistema.h"

namespace {

using reloj = std::chrono::steady_clock;

// After the data the printer gets this long, within the whole-job limit,
// to answer its state or close; a printer on the local network does either
// in milliseconds.
constexpr int ESPERA_CONFIRMACION_MS = 1000;

// DLE EOT 1 (printer), 2 (offline cause) and 4 (paper roll): one byte each.
constexpr char PEDIDO_ESTADO[] = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02, 0x10, 0x04, 0x04};
constexpr std::size_t RESPUESTAS_ESTADO = 3;

#ifdef _WIN32
using Nativo = SOCKET;
constexpr Nativo NINGUNO = INVALID_SOCKET;
constexpr int CERRAR_ESCRITURA = SD_SEND;
constexpr int ENVIO_SIN_SENAL = 0;
int ultimo_error() { return WSAGetLastError(); }
void cerrar(Nativo s) { closesocket(s); }
bool en_curso(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
bool reintentar(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }
bool rechazada(int error) { return error == WSAECONNREFUSED; }
bool inalcanzable(int error) { return error == WSAENETUNREACH || error == WSAEHOSTUNREACH; }
bool preparar_red()
{
    static const bool lista = [] {
        WSADATA datos;
        return WSAStartup(MAKEWORD(2, 2), &datos) == 0;
    }();
    return lista;
}
bool no_bloqueante(Nativo s)
{
    u_long si = 1;
    return ioctlsocket(s, FIONBIO, &si) == 0;
}
// select, not WSAPoll: WSAPoll does not report a refused connection on
// older Windows 10.
bool esperar(Nativo s, bool para_escribir, int ms)
{
    fd_set listos;
    fd_set fallidos;
    FD_ZERO(&listos);
    FD_ZERO(&fallidos);
    FD_SET(s, &listos);
    FD_SET(s, &fallidos);
    timeval tiempo{ms / 1000, (ms % 1000) * 1000};
    return select(0, para_escribir ? nullptr : &listos, para_escribir ? &listos : nullptr, &fallidos, &tiempo) > 0;
}
#else
using Nativo = int;
constexpr Nativo NINGUNO = -1;
constexpr int CERRAR_ESCRITURA = SHUT_WR;
constexpr int ENVIO_SIN_SENAL = MSG_NOSIGNAL;  // a reset must be a reason, not SIGPIPE
int ultimo_error() { return errno; }
void cerrar(Nativo s) { ::close(s); }
bool en_curso(int error) { return error == EINPROGRESS; }
bool reintentar(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
bool rechazada(int error) { return error == ECONNREFUSED; }
bool inalcanzable(int error) { return error == ENETUNREACH || error == EHOSTUNREACH; }
bool preparar_red() { return true; }
bool no_bloqueante(Nativo s) { return ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK) == 0; }
bool esperar(Nativo s, bool para_escribir, int ms)
{
    pollfd p{s, static_cast<short>(para_escribir ? POLLOUT : POLLIN), 0};
    return ::poll(&p, 1, ms) > 0;
}
#endif

class SocketAbierto {
public:
    explicit SocketAbierto(Nativo s) : s_(s) {}
    ~SocketAbierto()
    {
        if (s_ != NINGUNO) cerrar(s_);
    }
    SocketAbierto(const SocketAbierto&) = delete;
    SocketAbierto& operator=(const SocketAbierto&) = delete;
    Nativo s() const { return s_; }
    Nativo soltar() { return std::exchange(s_, NINGUNO); }

private:
    Nativo s_;
};

int resta_ms(reloj::time_point limite)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - reloj::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

struct Direccion {
    sockaddr_storage datos{};
    socklen_t largo = 0;
    int familia = 0;
};

// A lookup's result, shared with the thread that asks the system: a name
// server that never answers keeps that thread, not the sender.
struct Busqueda {
    std::mutex m;
    std::condition_variable lista_cv;
    bool lista = false;
    std::vector<Direccion> direcciones;
};

std::vector<Direccion> direcciones_de(const addrinfo* lista)
{
    std::vector<Direccion> d;
    for (const addrinfo* a = lista; a; a = a->ai_next) {
        Direccion x;
        std::memcpy(&x.datos, a->ai_addr, a->ai_addrlen);
        x.largo = static_cast<socklen_t>(a->ai_addrlen);
        x.familia = a->ai_family;
        d.push_back(x);
    }
    return d;
}

std::vector<Direccion> consultar(const std::string& anfitrion, int puerto, bool solo_numerica)
{
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    pista.ai_flags = AI_NUMERICSERV | (solo_numerica ? AI_NUMERICHOST : 0);
    addrinfo* lista = nullptr;
    if (::getaddrinfo(anfitrion.c_str(), std::to_string(puerto).c_str(), &pista, &lista) != 0) return {};
    std::vector<Direccion> d = direcciones_de(lista);
    ::freeaddrinfo(lista);
    return d;
}

// The addresses of the printer; nullopt when the name server did not
// answer in time, empty when the name does not exist.
std::optional<std::vector<Direccion>> buscar(const std::string& anfitrion, int puerto, reloj::time_point limite)
{
    if (std::vector<Direccion> numerica = consultar(anfitrion, puerto, true); !numerica.empty()) return numerica;
    auto busqueda = std::make_shared<Busqueda>();
    std::thread([busqueda, anfitrion, puerto] {
        std::vector<Direccion> d = consultar(anfitrion, puerto, false);
        const std::lock_guard bloqueo(busqueda->m);
        busqueda->direcciones = std::move(d);
        busqueda->lista = true;
        busqueda->lista_cv.notify_all();
    }).detach();
    std::unique_lock bloqueo(busqueda->m);
    if (!busqueda->lista_cv.wait_until(bloqueo, limite, [&] { return busqueda->lista; })) return std::nullopt;
    return busqueda->direcciones;
}

// A connected socket, or the error of the last address tried (0 for
// "no answer in time").
std::pair<Nativo, int> conectar(const std::vector<Direccion>& direcciones, reloj::time_point limite)
{
    int error = 0;
    for (const Direccion& d : direcciones) {
        SocketAbierto intento(::socket(d.familia, SOCK_STREAM, IPPROTO_TCP));
        if (intento.s() == NINGUNO || !no_bloqueante(intento.s())) {
            error = ultimo_error();
            continue;
        }
        if (::connect(intento.s(), reinterpret_cast<const sockaddr*>(&d.datos), d.largo) != 0) {
            if (!en_curso(ultimo_error())) {
                error = ultimo_error();
                continue;
            }
            if (!esperar(intento.s(), true, resta_ms(limite))) return {NINGUNO, 0};
            socklen_t largo = sizeof error;
            if (::getsockopt(intento.s(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &largo) != 0)
                error = ultimo_error();
            if (error != 0) continue;
        }
        return {intento.soltar(), 0};
    }
    return {NINGUNO, error == 0 ? -1 : error};
}

// What the answers to PEDIDO_ESTADO say is wrong, if anything; an answer
// that is not ESC/POS status is ignored.
std::optional<std::string> problema_de(const std::string& respuesta, const std::string& donde)
{
    auto bit = [&](std::size_t cual, unsigned char mascara) {
        if (respuesta.size() <= cual) return false;
        const auto b = static_cast<unsigned char>(respuesta[cual]);
        return (b & 0x93) == 0x12 && (b & mascara) != 0;
    };
    if (bit(1, 0x20) || bit(2, 0x60)) return "la impresora " + donde + " no tiene papel";
    if (bit(1, 0x04)) return "la impresora " + donde + " tiene la tapa abierta";
    if (bit(1, 0x40)) return "la impresora " + donde + " está en error (¿la cuchilla trabada?)";
    if (bit(0, 0x08)) return "la impresora " + donde + " está fuera de línea";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> enviar_por_tcp(const std::string& anfitrion, int puerto, const std::string& bytes,
                                          const EnvioImpresora& envio)
{
    const bool ipv6 = anfitrion.find(':') != std::string::npos;
    const std::string donde = (ipv6 ? "[" + anfitrion + "]" : anfitrion) + ":" + std::to_string(puerto);
    const auto inicio = reloj::now();
    const auto limite = inicio + std::chrono::milliseconds(envio.espera_total_ms);
    const auto limite_conexion = std::min(limite, inicio + std::chrono::milliseconds(envio.espera_conexion_ms));
    const std::string sin_respuesta = "la impresora " + donde + " no respondió en " + segundos(envio.espera_conexion_ms)
                                      + " (¿está encendida y en la red?)";
    if (!preparar_red()) return "no se pudo usar la red de este equipo";

    const std::optional<std::vector<Direccion>> direcciones = buscar(anfitrion, puerto, limite_conexion);
    if (!direcciones)
        return "no se encontró la dirección " + anfitrion + " en " + segundos(envio.espera_conexion_ms)
               + " (el servidor de nombres no responde)";
    if (direcciones->empty()) return "no se encuentra la dirección " + donde;
    const auto [nativo, error] = conectar(*direcciones, limite_conexion);
    const SocketAbierto c(nativo);
    if (c.s() == NINGUNO) {
        if (error == 0) return sin_respuesta;
        if (rechazada(error))
            return "la impresora " + donde + " rechazó la conexión (¿está encendida y es ese el puerto?)";
        if (inalcanzable(error)) return "no se llega a la impresora " + donde + " (¿está en la red?)";
        return "no se pudo conectar con la impresora " + donde;
    }

    const std::string cortada = "la impresora " + donde + " cortó la conexión antes de recibir todo el ticket";
    const std::string datos = envio.pedir_estado ? bytes + std::string(PEDIDO_ESTADO, sizeof PEDIDO_ESTADO) : bytes;
    for (std::size_t enviados = 0; enviados < datos.size();) {
        const auto n =
            ::send(c.s(), datos.data() + enviados, static_cast<int>(datos.size() - enviados), ENVIO_SIN_SENAL);
        if (n > 0) {
            enviados += static_cast<std::size_t>(n);
            continue;
        }
        if (!reintentar(ultimo_error())) return cortada;
        if (!esperar(c.s(), true, resta_ms(limite)) && resta_ms(limite) == 0)
            return "la impresora " + donde + " no recibió el ticket en " + segundos(envio.espera_total_ms)
                   + " (¿falta papel?)";
    }

    // Our side is done; the printer's orderly close, or its state, says it
    // took everything. A printer that reads part and closes resets instead.
    ::shutdown(c.s(), CERRAR_ESCRITURA);
    const auto limite_confirmacion = std::min(limite, reloj::now() + std::chrono::milliseconds(ESPERA_CONFIRMACION_MS));
    std::string respuesta;
    while (!envio.pedir_estado || respuesta.size() < RESPUESTAS_ESTADO) {
        const int resta = resta_ms(limite_confirmacion);
        if (resta == 0 || !esperar(c.s(), false, resta)) break;
        char trozo[64];
        const auto n = ::recv(c.s(), trozo, sizeof trozo, 0);
        if (n == 0) break;
        if (n < 0) {
            if (reintentar(ultimo_error())) continue;
            return cortada;
        }
        respuesta.append(trozo, static_cast<std::size_t>(n));
    }
    return envio.pedir_estado ? problema_de(respuesta, donde) : std::nullopt;
}
