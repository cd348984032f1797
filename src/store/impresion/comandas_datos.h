#pragma once
// Storing the comandas: which table lines reached the kitchen or the bar,
// the day's numbers, the voids and each category's destination.
//
// A send is three steps and no printer is ever talked to inside a
// transaction, so a slow or hung printer holds up no other terminal:
//  1. one short transaction claims the lines no comanda carries yet into a
//     new comanda per destination (its number taken, "enviando", this
//     sender named), together with the comandas that failed before or
//     whose sender died while sending them; and commits;
//  2. each comanda, once recorded as being handed over, goes to its printer
//     with no transaction open;
//  3. one short transaction per comanda drops its "enviando" once the
//     printer took it, or keeps it, number and all, as failed.
// A line is sent only once its comanda's printer took it; two terminals
// never claim the same line (the claim is a write transaction and a line has
// one mark). A comanda whose sender died after it was being handed over may
// have printed: it is sent again, the same number marked "REENVÍO"; one
// whose sender died before goes as it was. Never zero times.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/comun/instalacion.h"
#include "core/impresion/comanda.h"
#include "store/motor/conexion.h"

// Hands the comanda to its printer: nothing once the printer took it,
// otherwise why not.
using EnviarComanda = std::function<std::optional<std::string>(const Comanda& comanda)>;

// Who sends, for whom, and when.
struct OrigenComanda {
    std::optional<std::string> mesa;  // none for a sale with no table
    std::string cliente;
    std::string cuenta;
    std::tm momento{};
};

struct FalloComanda {
    DestinoComanda destino;
    std::string motivo;
};

// Every line of the table that no printer took yet, and the table's
// comandas kept for a retry (also those of lines charged since): one new
// comanda per destination, with the table's observation, and each kept
// comanda with its number. The failures, one per comanda its printer did
// not take; those stay to be sent again.
std::vector<FalloComanda> enviar_pendientes_mesa(const std::string& db_path, const OrigenComanda& origen,
                                                 const EnviarComanda& enviar);

// A sale with no table: its products, one comanda per destination, kept
// for a retry when its printer does not take it.
std::vector<FalloComanda> enviar_lineas_venta(const std::string& db_path, const OrigenComanda& origen,
                                              const std::vector<std::string>& productos, const std::string& observacion,
                                              const EnviarComanda& enviar);

// Every comanda that no printer took yet and that no live sender is
// sending, whatever its table: at start-up and from the order screen.
std::vector<FalloComanda> enviar_comandas_guardadas(const std::string& db_path, const EnviarComanda& enviar);
// How many comandas that would send; 0 when they cannot be read.
long long comandas_guardadas(const std::string& db_path);

// A stored table line and the comanda it came in, if it was sent.
struct LineaConComanda {
    long long id = 0;
    std::string producto;
    double precio = 0.0;
    std::optional<long long> comanda_id;
    std::optional<long long> comanda_numero;
    std::optional<DestinoComanda> destino;
    // Its comanda is claimed but no printer took it yet.
    bool por_enviar = false;

    bool enviada() const { return comanda_id.has_value() && !por_enviar; }
    bool operator==(const LineaConComanda&) const = default;
};

std::vector<LineaConComanda> lineas_con_comanda(const std::string& db_path, const std::string& mesa);

struct Anulacion {
    std::string mesa;
    LineaConComanda vista;  // the line as the waiter chose it
    std::string motivo;
    std::string cuenta;
    std::optional<std::string> autorizada_por;  // the administrator, for a sent line
    std::tm momento{};
};

struct FalloAnulacion {
    std::string motivo;
    // Another terminal sent, voided or charged the line since it was shown.
    bool linea_cambiada = false;
};

// Cancels a stored line, as long as it is still as the waiter saw it. An
// unsent line is only deleted (and leaves the comanda kept for its retry).
// A sent one needs a reason; its "ANULACIÓN" goes to the destination of its
// comanda with no transaction open, and only once that printer took it are
// the cancellation recorded and the line deleted, together. Why it could
// not, in Spanish, or nothing.
std::optional<FalloAnulacion> anular_linea(const std::string& db_path, const Anulacion& anulacion,
                                           const EnviarComanda& avisar);

// A reprint of what the table's lines that reached `destino` are, under
// the table's current name, with the newest number they came in; nothing
// when none did.
std::optional<Comanda> reimpresion_de_mesa(const std::string& db_path, const std::string& mesa, DestinoComanda destino);
// The destinations the table's lines reached, in DESTINOS_COMANDA order.
std::vector<DestinoComanda> destinos_enviados(const std::string& db_path, const std::string& mesa);

// The administrator whose password this is, if any; nothing is kept.
std::optional<std::string> administrador_con_contrasena(const std::string& db_path, const std::string& contrasena);

struct DestinoCategoria {
    long long categoria_id = 0;
    std::string categoria;
    std::optional<DestinoComanda> destino;
};

std::vector<DestinoCategoria> leer_destinos_categoria(const Rutas& rutas);
// Every category's destination at once, together or not at all.
void guardar_destinos_categoria(const Rutas& rutas, const std::vector<DestinoCategoria>& destinos);
