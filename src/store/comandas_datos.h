#pragma once
// Storing the comandas: which table lines reached the kitchen or the bar,
// the day's numbers, the voids and each category's destination.
//
// A comanda is recorded only once its printer took the bytes. Each
// destination is one transaction that holds the write lock from reading the
// lines still unsent to recording them as sent: the printer is handed the
// bytes in between, and only on its acceptance is anything written. So two
// terminals never send the same line, the day's numbers have no gaps, and a
// process that dies after the printer took the bytes but before the commit
// leaves the lines unsent: they print again, never zero times.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/comanda.h"
#include "core/instalacion.h"
#include "store/store.h"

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

// The table's unsent lines with an id from `desde_id` on, one comanda per
// destination, with the table's observation. The failures, one per
// destination whose printer did not take its comanda.
std::vector<FalloComanda> enviar_pendientes_mesa(const std::string& db_path, const OrigenComanda& origen,
                                                 long long desde_id, const EnviarComanda& enviar);

// A sale with no table: its products, one comanda per destination.
std::vector<FalloComanda> enviar_lineas_venta(const std::string& db_path, const OrigenComanda& origen,
                                              const std::vector<std::string>& productos, const std::string& observacion,
                                              const EnviarComanda& enviar);

// A stored table line and the comanda it came in, if it was sent.
struct LineaConComanda {
    long long id = 0;
    std::string producto;
    double precio = 0.0;
    std::optional<long long> comanda_id;
    std::optional<long long> comanda_numero;
    std::optional<DestinoComanda> destino;

    bool enviada() const { return comanda_id.has_value(); }
};

std::vector<LineaConComanda> lineas_con_comanda(const std::string& db_path, const std::string& mesa);

struct Anulacion {
    std::string mesa;
    long long linea_id = 0;
    std::string motivo;
    std::string cuenta;
    std::optional<std::string> autorizada_por;  // the administrator, for a sent line
    std::tm momento{};
};

// Cancels a stored line. An unsent line is only deleted. A sent one needs a
// reason; its "ANULACIÓN" goes to the destination of its comanda first,
// and only once that printer took it are the cancellation recorded and the
// line deleted, together. The reason it could not, in Spanish, or nothing.
std::optional<std::string> anular_linea(const std::string& db_path, const Anulacion& anulacion,
                                        const EnviarComanda& avisar);

// The newest comanda that carried a line now on the table, as a reprint;
// nothing when none did.
std::optional<Comanda> reimpresion_ultima_comanda(const std::string& db_path, const std::string& mesa);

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
