#pragma once
// Statements of moving a table's order, joining two tables and splitting a
// bill. A line keeps its pedidos_mesa.id wherever it goes, so every per-line
// state keyed by that id follows it. Amounts are whole cents.

namespace sql_dividir {

inline constexpr const char* TABLAS[] = {
    // Which part of its table's split each stored line belongs to (0 in an
    // equal split, where every line is in every share).
    "CREATE TABLE IF NOT EXISTS partes_cuenta (linea_id INTEGER PRIMARY KEY, parte INTEGER NOT NULL)",
    // The parts of a table's open split: the amount when it was stored
    // (what it was charged once paid), and the ticket once paid.
    ("CREATE TABLE IF NOT EXISTS divisiones_cuenta ("
     "mesa TEXT NOT NULL, parte INTEGER NOT NULL, partes INTEGER NOT NULL, iguales INTEGER NOT NULL, "
     "total_centavos INTEGER NOT NULL, numero INTEGER, PRIMARY KEY (mesa, parte))"),
    // What the unpaid parts of a split by lines are charged beyond the
    // table's total as shown: the rounding that the parts paid so far left.
    "CREATE TABLE IF NOT EXISTS saldos_division (mesa TEXT PRIMARY KEY, centavos INTEGER NOT NULL)",
    // Every ticket that paid a part of a split, for good.
    ("CREATE TABLE IF NOT EXISTS ventas_partes ("
     "numero INTEGER PRIMARY KEY REFERENCES ventas (numero), parte INTEGER NOT NULL, partes INTEGER NOT NULL, "
     "iguales INTEGER NOT NULL)"),
};

// What the waiter sees of a table, read again under the write lock.
inline constexpr const char* MESA = "SELECT estado, descuento, observacion FROM mesas WHERE numero = ?";
inline constexpr const char* LINEAS =
    "SELECT p.id, p.producto, p.precio, c.parte FROM pedidos_mesa p LEFT JOIN partes_cuenta c ON c.linea_id = p.id "
    "WHERE p.mesa = ? ORDER BY p.id";
inline constexpr const char* DIVISION =
    "SELECT parte, partes, iguales, total_centavos, numero FROM divisiones_cuenta WHERE mesa = ? ORDER BY parte";
inline constexpr const char* SALDO = "SELECT centavos FROM saldos_division WHERE mesa = ?";
// Parameters: table, cents.
inline constexpr const char* GUARDAR_SALDO =
    "INSERT INTO saldos_division (mesa, centavos) VALUES (?, ?) "
    "ON CONFLICT (mesa) DO UPDATE SET centavos = excluded.centavos";
// The part a ticket paid, for its reprint.
inline constexpr const char* PARTE_DE_TICKET = "SELECT parte, partes, iguales FROM ventas_partes WHERE numero = ?";

// Parameters: destination, origin. In place, never deleted and inserted.
inline constexpr const char* PASAR_LINEAS = "UPDATE pedidos_mesa SET mesa = ? WHERE mesa = ?";
inline constexpr const char* PASAR_DIVISION = "UPDATE divisiones_cuenta SET mesa = ? WHERE mesa = ?";
inline constexpr const char* PASAR_SALDO = "UPDATE saldos_division SET mesa = ? WHERE mesa = ?";
inline constexpr const char* OLVIDAR_PARTES =
    "DELETE FROM partes_cuenta WHERE linea_id IN (SELECT id FROM pedidos_mesa WHERE mesa = ?)";
inline constexpr const char* OLVIDAR_DIVISION = "DELETE FROM divisiones_cuenta WHERE mesa = ?";
inline constexpr const char* OLVIDAR_SALDO = "DELETE FROM saldos_division WHERE mesa = ?";

inline constexpr const char* ASIGNAR_PARTE = "INSERT INTO partes_cuenta (linea_id, parte) VALUES (?, ?)";
inline constexpr const char* CREAR_PARTE =
    "INSERT INTO divisiones_cuenta (mesa, parte, partes, iguales, total_centavos) VALUES (?, ?, ?, ?, ?)";

// Paying a part that leaves the table occupied, after the sale's rows.
inline constexpr const char* BORRAR_LINEAS_PARTE =
    "DELETE FROM pedidos_mesa WHERE mesa = ? AND id IN (SELECT linea_id FROM partes_cuenta WHERE parte = ?)";
inline constexpr const char* MESA_DE_LA_VENTA =
    "UPDATE ventas SET mesa = ? WHERE numero = (SELECT valor FROM contadores WHERE nombre = 'tickets')";
// Parameters: the amount charged, table, part.
inline constexpr const char* PARTE_COBRADA =
    "UPDATE divisiones_cuenta SET numero = (SELECT valor FROM contadores WHERE nombre = 'tickets'), "
    "total_centavos = ? WHERE mesa = ? AND parte = ?";
inline constexpr const char* VENTA_DE_PARTE =
    "INSERT INTO ventas_partes (numero, parte, partes, iguales) "
    "VALUES ((SELECT valor FROM contadores WHERE nombre = 'tickets'), ?, ?, ?)";

// After lines were deleted: what referred to them goes too.
inline constexpr const char* LIMPIAR_PARTES =
    "DELETE FROM partes_cuenta WHERE linea_id NOT IN (SELECT id FROM pedidos_mesa)";
inline constexpr const char* LIMPIAR_DIVISIONES =
    "DELETE FROM divisiones_cuenta WHERE NOT EXISTS "
    "(SELECT 1 FROM pedidos_mesa p WHERE p.mesa = divisiones_cuenta.mesa)";
inline constexpr const char* LIMPIAR_SALDOS =
    "DELETE FROM saldos_division WHERE NOT EXISTS "
    "(SELECT 1 FROM pedidos_mesa p WHERE p.mesa = saldos_division.mesa)";

// An equal split with shares paid: its lines are partly charged already.
inline constexpr const char* CUOTAS_COBRADAS =
    "SELECT 1 FROM divisiones_cuenta WHERE mesa = ? AND iguales = 1 AND numero IS NOT NULL";

}  // namespace sql_dividir
