#pragma once
// Statements of the kitchen and bar comandas: each category's destination,
// the day's comanda numbers, the comandas printed and their lines, which of
// a table's stored lines reached a printer, and the voids. A table line is
// known by its pedidos_mesa id, so its state follows it wherever the line
// is moved. Amounts are whole cents.

namespace sql_comandas {

inline constexpr const char* TABLAS[] = {
    ("CREATE TABLE IF NOT EXISTS destinos_categoria ("
     "categoria_id INTEGER PRIMARY KEY, destino TEXT NOT NULL CHECK (destino IN ('Cocina', 'Barra')))"),
    // Gapless per day: the row moves inside the transaction that records
    // the comanda, once its printer took it.
    "CREATE TABLE IF NOT EXISTS contadores_comandas (fecha TEXT PRIMARY KEY, valor INTEGER NOT NULL)",
    ("CREATE TABLE IF NOT EXISTS comandas ("
     "id INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL, numero INTEGER NOT NULL, destino TEXT NOT NULL, "
     "mesa TEXT, cliente TEXT NOT NULL, cuenta TEXT NOT NULL, hora TEXT NOT NULL, observacion TEXT NOT NULL, "
     "UNIQUE (fecha, numero))"),
    // What the comanda printed, for its reprint.
    ("CREATE TABLE IF NOT EXISTS comandas_renglones ("
     "comanda_id INTEGER NOT NULL REFERENCES comandas (id), orden INTEGER NOT NULL, cantidad INTEGER NOT NULL, "
     "producto TEXT NOT NULL, PRIMARY KEY (comanda_id, orden))"),
    ("CREATE TABLE IF NOT EXISTS comandas_lineas_enviadas ("
     "linea_id INTEGER PRIMARY KEY, comanda_id INTEGER NOT NULL REFERENCES comandas (id))"),
    ("CREATE TABLE IF NOT EXISTS anulaciones ("
     "id INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL, hora TEXT NOT NULL, mesa TEXT NOT NULL, "
     "producto TEXT NOT NULL, precio_centavos INTEGER NOT NULL, motivo TEXT NOT NULL, cuenta TEXT NOT NULL, "
     "autorizada_por TEXT, comanda_id INTEGER REFERENCES comandas (id))"),
    "CREATE INDEX IF NOT EXISTS idx_anulaciones_fecha ON anulaciones (fecha)",
};

// A line's destination is its product's category's, the product being the
// first of that name, as the sales count finds it; a line is unsent while
// no mark names it. Parameters: table, first line id, destination.
inline constexpr const char* PENDIENTES_MESA =
    "SELECT l.id, l.producto FROM pedidos_mesa l WHERE l.mesa = ? AND l.id >= ? AND "
    "(SELECT d.destino FROM productos p JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = l.producto)) = ? "
    "AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e WHERE e.linea_id = l.id) ORDER BY l.id";
inline constexpr const char* CONTAR_PENDIENTES =
    "SELECT COUNT(*) FROM pedidos_mesa l WHERE l.mesa = ? AND "
    "(SELECT d.destino FROM productos p JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = l.producto)) IS NOT NULL "
    "AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e WHERE e.linea_id = l.id)";
inline constexpr const char* DESTINO_PRODUCTO =
    "SELECT d.destino FROM productos p JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = ?)";

// The lines a parking just stored, read in its transaction: the newest ids
// are theirs, as ids only grow. Parameters: table, how many.
inline constexpr const char* LINEAS_RECIEN_GUARDADAS =
    "SELECT id FROM pedidos_mesa WHERE mesa = ? ORDER BY id DESC LIMIT ?";

// The day's next number, read under the write lock; taken only with the
// comanda's record.
inline constexpr const char* SIGUIENTE_NUMERO =
    "SELECT COALESCE((SELECT valor FROM contadores_comandas WHERE fecha = ?), 0) + 1";
inline constexpr const char* TOMAR_NUMERO =
    "INSERT INTO contadores_comandas (fecha, valor) VALUES (?, 1) "
    "ON CONFLICT (fecha) DO UPDATE SET valor = contadores_comandas.valor + 1";
// Parameters: day, number, destination, table (or null), client, account,
// time, observation.
inline constexpr const char* INSERTAR_COMANDA =
    "INSERT INTO comandas (fecha, numero, destino, mesa, cliente, cuenta, hora, observacion) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id";
inline constexpr const char* INSERTAR_RENGLON =
    "INSERT INTO comandas_renglones (comanda_id, orden, cantidad, producto) VALUES (?, ?, ?, ?)";
inline constexpr const char* MARCAR_ENVIADA =
    "INSERT INTO comandas_lineas_enviadas (linea_id, comanda_id) VALUES (?, ?)";
// After a sale deleted its table's lines: their marks go with them, so an
// id used again can never look sent.
inline constexpr const char* LIMPIAR_ENVIADAS =
    "DELETE FROM comandas_lineas_enviadas WHERE linea_id NOT IN (SELECT id FROM pedidos_mesa)";

// A table's lines with the comanda each came in, if any.
inline constexpr const char* LINEAS_CON_COMANDA =
    "SELECT l.id, l.producto, l.precio, c.id, c.numero, c.destino FROM pedidos_mesa l "
    "LEFT JOIN comandas_lineas_enviadas e ON e.linea_id = l.id LEFT JOIN comandas c ON c.id = e.comanda_id "
    "WHERE l.mesa = ? ORDER BY l.id";
inline constexpr const char* LINEA_CON_COMANDA =
    "SELECT l.id, l.producto, l.precio, c.id, c.numero, c.destino FROM pedidos_mesa l "
    "LEFT JOIN comandas_lineas_enviadas e ON e.linea_id = l.id LEFT JOIN comandas c ON c.id = e.comanda_id "
    "WHERE l.id = ? AND l.mesa = ?";
inline constexpr const char* BORRAR_LINEA = "DELETE FROM pedidos_mesa WHERE id = ?";
inline constexpr const char* BORRAR_MARCA = "DELETE FROM comandas_lineas_enviadas WHERE linea_id = ?";
// Parameters: day, time, table, product, price, reason, account, authorised
// by (or null), comanda.
inline constexpr const char* INSERTAR_ANULACION =
    "INSERT INTO anulaciones (fecha, hora, mesa, producto, precio_centavos, motivo, cuenta, autorizada_por, "
    "comanda_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
inline constexpr const char* ANULACIONES_POR_MOTIVO =
    "SELECT motivo, count(*), sum(precio_centavos) FROM anulaciones WHERE fecha >= ? AND fecha < ? "
    "GROUP BY motivo ORDER BY 3 DESC, 1";

// The newest comanda that carried a line now on the table.
inline constexpr const char* ULTIMA_COMANDA_MESA =
    "SELECT max(e.comanda_id) FROM comandas_lineas_enviadas e JOIN pedidos_mesa l ON l.id = e.linea_id "
    "WHERE l.mesa = ?";
inline constexpr const char* COMANDA =
    "SELECT numero, destino, mesa, cliente, cuenta, hora, observacion FROM comandas WHERE id = ?";
inline constexpr const char* RENGLONES =
    "SELECT cantidad, producto FROM comandas_renglones WHERE comanda_id = ? ORDER BY orden";

// The administrator's form: every category with its destination, if any.
inline constexpr const char* DESTINOS =
    "SELECT c.id, c.nombre, COALESCE(d.destino, '') FROM categorias c "
    "LEFT JOIN destinos_categoria d ON d.categoria_id = c.id ORDER BY c.nombre, c.id";
inline constexpr const char* PONER_DESTINO =
    "INSERT INTO destinos_categoria (categoria_id, destino) VALUES (?, ?) "
    "ON CONFLICT (categoria_id) DO UPDATE SET destino = excluded.destino";
inline constexpr const char* QUITAR_DESTINO = "DELETE FROM destinos_categoria WHERE categoria_id = ?";

// Whose password authorises the void of a sent line.
inline constexpr const char* ADMINISTRADORES = "SELECT usuario, contraseña FROM usuarios WHERE rol = 'admin'";

}  // namespace sql_comandas
