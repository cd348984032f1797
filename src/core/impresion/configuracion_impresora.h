#pragma once
// This terminal's receipt printer, as the "impresora_*" lines of the
// settings file describe it, and writing those lines back.

#include <string>
#include <utility>
#include <vector>

#include "core/impresion/escpos.h"

// How long a printer may keep the sender waiting, and whether it is asked
// for its state after the data: the same for every printer of a terminal.
struct EnvioImpresora {
    int espera_conexion_ms = 3000;  // name lookup and connection, or reaching the print service
    int espera_total_ms = 10000;    // the whole job, the above included
    bool pedir_estado = true;       // ESC/POS DLE EOT: paper out, cover open, offline

    bool operator==(const EnvioImpresora&) const = default;
};

// Where the bytes go.
struct DestinoImpresora {
    enum class Tipo { ninguno, tcp, dispositivo, cola };
    Tipo tipo = Tipo::ninguno;
    std::string anfitrion;  // tcp: a name, an IPv4 address or a bare IPv6 one
    int puerto = 0;         // tcp
    std::string ruta;       // the device file, or the queue's name
    EnvioImpresora envio;

    bool configurado() const { return tipo != Tipo::ninguno; }
};

struct AjustesImpresora {
    DestinoImpresora destino;
    // The kitchen's and the bar's printers, for comandas; they print with
    // the same paper settings as the receipt printer, never open a drawer.
    DestinoImpresora cocina;
    DestinoImpresora barra;
    PerfilImpresora perfil;
    // With a receipt printer the PDF of a ticket is only archived; "si"
    // still opens it in the viewer as before.
    bool abrir_documentos = false;
    std::string nombre_cafe = "Cafetería";
    EnvioImpresora envio;

    // Gives every destination this terminal's limits, which a transport
    // reads from the destination alone.
    void repartir_envio();

    // Whether a written ticket or pre-bill is opened in the viewer.
    bool abrir_en_visor() const { return !destino.configurado() || abrir_documentos; }
    // Whether this terminal sends comandas at all.
    bool comandas_activas() const { return cocina.configurado() || barra.configurado(); }
};

// "tcp:HOST:PUERTO" (an IPv6 address in brackets, "tcp:[::1]:9100"),
// "dispositivo:RUTA", "cola:NOMBRE" or empty. Anything
// else throws std::runtime_error with the reason in Spanish, naming the
// settings line `clave`.
DestinoImpresora leer_destino(const std::string& texto, const std::string& clave = "impresora_tickets");
std::string texto_destino(const DestinoImpresora& destino);

// The printer settings of the file; a missing file or line is the default
// (no printer). A value that is there but wrong throws std::runtime_error
// naming the line: a mistyped printer must not silently print nothing.
AjustesImpresora leer_ajustes_impresora(const std::string& ruta_config);

using ParesAjuste = std::vector<std::pair<std::string, std::string>>;

// The text of a settings file with each key's line replaced by "clave=valor"
// in place, and the keys it did not have appended. Every other line and
// comment stays as it was.
std::string reemplazar_ajustes(const std::string& contenido, const ParesAjuste& ajustes);

ParesAjuste pares_de(const AjustesImpresora& ajustes);

// Writes the printer lines into the file (created when missing), through a
// temporary file so that a failure leaves the old one whole. Throws
// std::runtime_error with the reason.
void guardar_ajustes_impresora(const std::string& ruta_config, const AjustesImpresora& ajustes);
