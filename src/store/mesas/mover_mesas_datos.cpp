/*
 * Moves a table's order to a free table and joins it onto an occupied one. Each operation is a
 * fixed list of statements passed to en_transaccion with a condition. The condition reads both
 * tables again, through mesa_distinta, destino_libre and cuotas_cobradas, before any statement
 * runs. The lines change table in place, so their partes_cuenta rows follow them without being
 * moved.
 */
#include "store/mesas/mover_mesas_datos.h"

#include "core/mesas/unir_mesas.h"
#include "store/mesas/cuotas_datos.h"
#include "store/mesas/dividir_datos.h"
#include "store/mesas/sql_dividir.h"
#include "store/mesas/sql_mesas.h"

namespace {

const std::string OCUPADA = "ocupada";
const std::string LIBRE = "libre";

// Freeing a table also clears its discount and observation, because ESTADO_MESA writes all three.
Paso liberar(const std::string& mesa) { return {sql_mesas::ESTADO_MESA, {LIBRE, 0LL, std::string(), mesa}}; }

std::optional<std::string> destino_libre(Conexion& c, const std::string& destino)
{
    const std::optional<CuentaMesa> ahora = leer_cuenta(c, destino);
    if (!ahora) return "La mesa " + destino + " ya no está en el plano. Elija otra mesa.";
    // The destination must be both marked free and without stored lines.
    if (ahora->estado == LIBRE && ahora->lineas.empty()) return std::nullopt;
    return "La mesa " + destino + " ya no está libre: la ocupó otra terminal. Elija otra mesa.";
}

}  // namespace

Resultado mover_mesa(const std::string& db_path, const std::string& origen, const CuentaMesa& vista,
                     const std::string& destino)
{
    // The destination's leftover split and balance are deleted first. divisiones_cuenta is keyed
    // by (mesa, parte) and saldos_division by mesa, so the origin's rows would collide with them
    // when renamed.
    const std::vector<Paso> pasos{
        {sql_dividir::OLVIDAR_DIVISION, {destino}},
        {sql_dividir::OLVIDAR_SALDO, {destino}},
        {sql_dividir::PASAR_LINEAS, {destino, origen}},
        {sql_dividir::PASAR_DIVISION, {destino, origen}},
        {sql_dividir::PASAR_SALDO, {destino, origen}},
        {sql_mesas::ESTADO_MESA, {OCUPADA, static_cast<long long>(vista.descuento), vista.observacion, destino}},
        liberar(origen),
    };
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = mesa_distinta(c, origen, vista)) return motivo;
        // The origin is checked against its view first, then the destination must be free.
        return destino_libre(c, destino);
    });
}

Resultado unir_mesas(const std::string& db_path, const std::string& origen, const CuentaMesa& vista_origen,
                     const std::string& destino, const CuentaMesa& vista_destino, int descuento)
{
    const std::string observacion =
        unir_observaciones(destino, vista_destino.observacion, origen, vista_origen.observacion);
    // The part rows are deleted while the lines are still under their old tables, because
    // OLVIDAR_PARTES finds them through pedidos_mesa.mesa; after PASAR_LINEAS it would miss the
    // origin's lines.
    const std::vector<Paso> pasos{
        {sql_dividir::OLVIDAR_PARTES, {origen}},
        {sql_dividir::OLVIDAR_PARTES, {destino}},
        {sql_dividir::OLVIDAR_DIVISION, {origen}},
        {sql_dividir::OLVIDAR_DIVISION, {destino}},
        {sql_dividir::OLVIDAR_SALDO, {origen}},
        {sql_dividir::OLVIDAR_SALDO, {destino}},
        {sql_dividir::PASAR_LINEAS, {destino, origen}},
        {sql_mesas::ESTADO_MESA, {OCUPADA, static_cast<long long>(descuento), observacion, destino}},
        liberar(origen),
    };
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        // Joining a table to itself is refused before anything is read.
        if (origen == destino) return std::string("Elija otra mesa para unir.");
        for (const auto& [mesa, vista] : {std::pair{origen, vista_origen}, std::pair{destino, vista_destino}}) {
            if (auto motivo = mesa_distinta(c, mesa, vista)) return motivo;
            if (auto motivo = cuotas_cobradas(c, mesa)) return motivo;
        }
        // vista_destino has just matched the fresh read, so its state stands for the table's
        // current one.
        if (vista_destino.estado != OCUPADA) return "La mesa " + destino + " ya no está ocupada. Elija otra mesa.";
        return std::nullopt;
    });
}
