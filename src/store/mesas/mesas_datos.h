#pragma once
// Parking an order on its table.

#include <optional>
#include <string>
#include <vector>

#include "core/venta/pedido_actual.h"
#include "store/consulta.h"

// Marks the current table occupied with the order's discount and
// observation and stores the lines not yet stored, together or not at all,
// through the order screen's query routine. A table deleted or renamed in
// the floor-plan editor since it was chosen gets nothing; a file that cannot
// be opened is one more failure. Each line stored gets its destination
// for the comandas now, as its product's category has it.
Resultado ocupar_mesa(const std::string& db_path, const PedidoActual& pedido);

// A table as the waiter's map draws it.
struct MesaEnMapa {
    long long id = 0;
    std::string numero;
    long long x = 0;
    long long y = 0;
    long long ancho = 0;
    long long alto = 0;
    std::string estado;
};

// The sector's tables by ascending id, through a window's query routine;
// none when the read failed.
std::vector<MesaEnMapa> mesas_del_sector(const Consulta& consultar, const std::string& sector);
// How many tables are occupied; 0 when that cannot be read.
long long mesas_ocupadas(const Consulta& consultar);
// What "N sin enviar" counts for the table: its lines that no printer took
// yet and what its comandas kept for a retry still carry; 0 when that
// cannot be read.
long long lineas_sin_enviar(const Consulta& consultar, const std::string& mesa);

struct LineaGuardada {
    std::string producto;
    double precio = 0.0;
};

// What a table has stored: its discount and observation, when it is in the
// floor plan, and its lines in the order they were parked.
struct PedidoDeMesa {
    struct Datos {
        int descuento = 0;
        std::string observacion;
    };
    std::optional<Datos> datos;
    std::vector<LineaGuardada> lineas;
};

// Both reads; the first that fails throws std::runtime_error with its error
// text.
PedidoDeMesa leer_pedido_de_mesa(const Consulta& consultar, const std::string& mesa);

// The discount or the observation of a table, stored on its row.
Resultado guardar_descuento_mesa(const Consulta& consultar, const std::string& mesa, int descuento);
Resultado guardar_observacion_mesa(const Consulta& consultar, const std::string& mesa, const std::string& observacion);
