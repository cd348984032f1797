#pragma once
// The real transports to a receipt printer, one per kind of destination.

#include <optional>
#include <string>

#include "ui/entorno.h"

// A network printer's raw port (usually 9100).
std::optional<std::string> enviar_por_tcp(const std::string& anfitrion, int puerto, const std::string& bytes);

// A device file (a USB printer on Linux); also a FIFO or a plain file.
std::optional<std::string> enviar_a_dispositivo(const std::string& ruta, const std::string& bytes);

// A print queue of the system, in raw mode.
std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes);

class ImpresorasSistema : public Impresoras {
public:
    std::optional<std::string> enviar(const DestinoImpresora& destino, const std::string& bytes) override;
};

// The entorno's transports, or the real ones when it names none.
Impresoras& impresoras_de(const Entorno& entorno);

// Time-outs of every transport.
constexpr int ESPERA_CONEXION_IMPRESORA_MS = 3000;
constexpr int ESPERA_ESCRITURA_IMPRESORA_MS = 10000;
