// A printer as a device file: opened without blocking, so a FIFO with no
// reader or an unplugged USB printer answers at once, and written with a
// deadline, so a printer out of paper does not hold the sender. A plain
// file (a stand-in printer) ends up holding exactly the bytes, as a device
// would have printed them: no tail of an earlier, longer ticket.

#include "ui/impresion/impresoras_sistema.h"

#ifdef _WIN32

std::optional<std::string> enviar_a_dispositivo(const std::string& ruta, const std::string&, const EnvioImpresora&)
{
    return "en Windows la impresora se nombra por su cola (cola:NOMBRE), no por el dispositivo " + ruta;
}

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The reasons are ours, not strerror's, which follows the system's language.
std::string motivo_apertura(int error, const std::string& ruta)
{
    switch (error) {
    case ENXIO:
    case ENODEV:
    case ENOENT: return "la impresora no está conectada (" + ruta + ")";
    case EACCES:
    case EPERM:
        return "no tiene permiso para escribir en " + ruta
               + "; agregue el usuario al grupo lp y vuelva a iniciar sesión";
    case EBUSY: return "la impresora está ocupada por otro programa (" + ruta + ")";
    default: return "no se pudo abrir " + ruta + " (error " + std::to_string(error) + ")";
    }
}

}  // namespace

std::optional<std::string> enviar_a_dispositivo(const std::string& ruta, const std::string& bytes,
                                                const EnvioImpresora& envio)
{
    // A reader that goes away mid-ticket must give a reason, not end the
    // program with SIGPIPE.
    static const bool sin_sigpipe = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sin_sigpipe;
    // No O_CREAT: a mistyped device must not become a new file.
    const Descriptor d(::open(ruta.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (d.fd() < 0) return motivo_apertura(errno, ruta);
    // O_TRUNC is unspecified for a device, so only a plain file is cut.
    struct stat datos {};
    if (::fstat(d.fd(), &datos) == 0 && S_ISREG(datos.st_mode) && ::ftruncate(d.fd(), 0) != 0)
        return "no se pudo vaciar " + ruta + " (error " + std::to_string(errno) + ")";

    using reloj = std::chrono::steady_clock;
    const auto limite = reloj::now() + std::chrono::milliseconds(envio.espera_total_ms);
    std::size_t escritos = 0;
    while (escritos < bytes.size()) {
        const ssize_t n = ::write(d.fd(), bytes.data() + escritos, bytes.size() - escritos);
        if (n > 0) {
            escritos += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno == EPIPE ? "la impresora se desconectó (" + ruta + ")"
                                  : "no se pudo escribir en " + ruta + " (error " + std::to_string(errno) + ")";
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - reloj::now()).count();
        pollfd espera{d.fd(), POLLOUT, 0};
        if (resta <= 0 || ::poll(&espera, 1, static_cast<int>(resta)) == 0)
            return "la impresora no recibió el ticket en " + segundos(envio.espera_total_ms)
                   + " (¿falta papel o está apagada?)";
    }
    return std::nullopt;
}

#endif
