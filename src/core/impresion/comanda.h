#pragma once
// Kitchen and bar tickets ("comandas"): what the cook or the barman must
// prepare, in large type, and the slips that cancel a line, reprint a
// comanda or send it again. Pure layout and grouping; storing and sending
// live elsewhere.

#include <optional>
#include <string>
#include <vector>

#include "core/impresion/escpos.h"

// Where a category's lines are prepared.
enum class DestinoComanda { cocina, barra };

inline constexpr DestinoComanda DESTINOS_COMANDA[] = {DestinoComanda::cocina, DestinoComanda::barra};

// "Cocina" or "Barra", as shown and as stored.
std::string nombre_destino(DestinoComanda destino);
// The destination of a stored or typed name; nothing for any other text.
std::optional<DestinoComanda> destino_de_nombre(const std::string& nombre);

struct RenglonComanda {
    long long cantidad = 0;
    std::string producto;
};

// One product per line as the order holds them, into "cantidad x producto"
// lines in the order each product first appears.
std::vector<RenglonComanda> agrupar_renglones(const std::vector<std::string>& productos);

struct Comanda {
    // A repeat ("reenvio") is a comanda sent again with its number after a
    // try that may have printed it.
    enum class Tipo { nueva, reenvio, reimpresion, anulacion };
    Tipo tipo = Tipo::nueva;
    DestinoComanda destino = DestinoComanda::cocina;
    // The day's number; a void carries the number of the comanda its line
    // came in, when known.
    std::optional<long long> numero;
    std::optional<std::string> mesa;  // none for a sale with no table
    std::string cliente;              // shown when there is no table
    std::string cuenta;
    std::string hora;  // already formatted, "21:05"
    std::vector<RenglonComanda> renglones;
    std::string observacion;
    std::string motivo;  // a void's reason
};

// The bytes for the kitchen or bar printer. Never opens a drawer.
std::string codificar_comanda(const Comanda& comanda, const PerfilImpresora& perfil);
