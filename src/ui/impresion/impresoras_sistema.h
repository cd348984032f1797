#pragma once
// The real transports to a receipt printer, one per kind of destination.
// Each call is blocking, owns its connection and touches no window, so any
// thread may send; none outlasts the destination's whole-job limit.

#include <optional>
#include <string>

#include "ui/entorno.h"

// A network printer's raw port (usually 9100). The bytes count as printed
// only when the printer took all of them: a reset before its orderly close
// is a failure, and so is the state it answers to ESC/POS DLE EOT (paper
// out, cover open, offline) when `envio.pedir_estado`; no answer is no news.
std::optional<std::string> enviar_por_tcp(const std::string& anfitrion, int puerto, const std::string& bytes,
                                          const EnvioImpresora& envio = {});

// A device file (a USB printer on Linux); also a FIFO or a plain file, which
// ends up holding exactly the bytes.
std::optional<std::string> enviar_a_dispositivo(const std::string& ruta, const std::string& bytes,
                                                const EnvioImpresora& envio = {});

// A print queue of the system, in raw mode: refused when the queue is
// stopped or rejects jobs, and printed only once the job completed; a job
// still waiting at the limit is cancelled, so that it cannot come out
// after the failure was reported and the ticket sent again.
std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes,
                                         const EnvioImpresora& envio = {});

class ImpresorasSistema : public Impresoras {
public:
    std::optional<std::string> enviar(const DestinoImpresora& destino, const std::string& bytes) override;
};

// The entorno's transports, or the real ones when it names none.
Impresoras& impresoras_de(const Entorno& entorno);

// "N s", for the reasons that name a limit.
std::string segundos(int ms);
