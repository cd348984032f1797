#pragma once
// The statements on the tables of the floor plan and the orders parked on
// them: the administrator's floor-plan editor, the waiter's table map and
// table orders, and the sale that frees a table. Values always go in as
// parameters.

namespace sql_mesas {

// Floor-plan editor: tables are addressed by id.
inline constexpr const char* LEER_SECTOR =
    "SELECT id, numero, pos_x, pos_y, ancho, alto FROM mesas WHERE sector = ? ORDER BY id";
inline constexpr const char* LEER_NOMBRES = "SELECT id, numero FROM mesas";
inline constexpr const char* LEER_NOMBRE = "SELECT numero FROM mesas WHERE id = ?";
inline constexpr const char* INSERTAR_MESA =
    "INSERT INTO mesas (numero, pos_x, pos_y, ancho, alto, sector) VALUES (?, ?, ?, ?, ?, ?)";
inline constexpr const char* GUARDAR_GEOMETRIA =
    "UPDATE mesas SET pos_x = ?, pos_y = ?, ancho = ?, alto = ? WHERE id = ?";
inline constexpr const char* RENOMBRAR = "UPDATE mesas SET numero = ? WHERE id = ?";
// The parked lines follow their table to its new name. The comparison with
// the INTEGER column converts a name that reads as a number, as every
// lookup of the lines does.
inline constexpr const char* MOVER_PEDIDO =
    "UPDATE pedidos_mesa SET mesa = ? WHERE mesa = (SELECT numero FROM mesas WHERE id = ?)";
inline constexpr const char* NOMBRE_CON_PEDIDO =
    "SELECT numero FROM mesas WHERE id = ? AND EXISTS (SELECT 1 FROM pedidos_mesa WHERE mesa = mesas.numero)";
// Keeps the row when an order was parked on it after the question.
inline constexpr const char* BORRAR_MESA =
    "DELETE FROM mesas WHERE id = ? AND NOT EXISTS (SELECT 1 FROM pedidos_mesa WHERE mesa = mesas.numero)"
    " RETURNING id";

// Table map and table orders: tables are addressed by name.
inline constexpr const char* LEER_SECTOR_CON_ESTADO =
    "SELECT id, numero, pos_x, pos_y, ancho, alto, estado FROM mesas WHERE sector = ? ORDER BY id";
inline constexpr const char* MESAS_CON_ESTADO = "SELECT COUNT(*) FROM mesas WHERE estado = ?";
inline constexpr const char* MESA_EXISTE = "SELECT 1 FROM mesas WHERE numero = ?";
inline constexpr const char* LEER_MESA = "SELECT descuento, observacion FROM mesas WHERE numero = ?";
// A table's stored lines, in the order they were parked.
inline constexpr const char* LINEAS_MESA = "SELECT producto, precio FROM pedidos_mesa WHERE mesa = ? ORDER BY id";
inline constexpr const char* GUARDAR_LINEA = "INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?)";
inline constexpr const char* BORRAR_LINEAS_MESA = "DELETE FROM pedidos_mesa WHERE mesa = ?";
// Parameters: state, discount, observation, name. Occupying and freeing a
// table both write all three.
inline constexpr const char* ESTADO_MESA =
    "UPDATE mesas SET estado = ?, descuento = ?, observacion = ? WHERE numero = ?";
inline constexpr const char* DESCUENTO_MESA = "UPDATE mesas SET descuento = ? WHERE numero = ?";
inline constexpr const char* OBSERVACION_MESA = "UPDATE mesas SET observacion = ? WHERE numero = ?";

}  // namespace sql_mesas
