#pragma once
// Statements of the kitchen and bar comandas: each category's destination,
// the day's comanda numbers, the comandas and their lines, which of a
// table's stored lines a comanda carries and which comandas no printer took
// yet, and the voids. A table line is
// known by its pedidos_mesa id, so its state follows it wherever the line
// is moved. Amounts are whole cents.

namespace sql_comandas {

inline constexpr const char* TABLAS[] = {
    ("CREATE TABLE IF NOT EXISTS destinos_categoria ("
     "categoria_id INTEGER PRIMARY KEY, destino TEXT NOT NULL CHECK (destino IN ('Cocina', 'Barra')))"),
    // Gapless per day: the row moves inside the transaction that claims the
    // comanda's lines; a comanda that failed keeps its number for the retry.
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
    // A comanda its printer has not taken yet: being sent by `dueno` since
    // `desde` (seconds of the system clock), or failed and kept with its
    // number for the next try. `entregada` once its sender started handing
    // it to the printer; `repetida` once it may have printed already: its
    // sender died after that.
    ("CREATE TABLE IF NOT EXISTS comandas_por_enviar ("
     "comanda_id INTEGER PRIMARY KEY REFERENCES comandas (id), "
     "estado TEXT NOT NULL CHECK (estado IN ('enviando', 'fallida')), dueno TEXT NOT NULL, desde INTEGER NOT NULL, "
     "entregada INTEGER NOT NULL DEFAULT 0, repetida INTEGER NOT NULL DEFAULT 0)"),
    // Each parked line's destination, fixed when it was parked, so renaming
    // or moving its product changes nothing that is pending; null for none.
    "CREATE TABLE IF NOT EXISTS destinos_lineas (linea_id INTEGER PRIMARY KEY, destino TEXT)",
    // Lines parked before destinations were kept get their product's.
    ("INSERT INTO destinos_lineas (linea_id, destino) SELECT l.id, (SELECT d.destino FROM productos p "
     "JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
     "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = l.producto)) FROM pedidos_mesa l "
     "WHERE NOT EXISTS (SELECT 1 FROM destinos_lineas x WHERE x.linea_id = l.id)"),
};

// The destination of every line of the table still without one: its
// product's category's, the product being the first of that name, as the
// sales count finds it. Run where lines are parked, in their transaction.
inline constexpr const char* FIJAR_DESTINOS =
    "INSERT INTO destinos_lineas (linea_id, destino) SELECT l.id, (SELECT d.destino FROM productos p "
    "JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = l.producto)) FROM pedidos_mesa l "
    "WHERE l.mesa = ? AND NOT EXISTS (SELECT 1 FROM destinos_lineas x WHERE x.linea_id = l.id)";
// A line is unclaimed while no mark names it. Parameters: table,
// destination.
inline constexpr const char* SIN_RECLAMAR_MESA =
    "SELECT l.id, l.producto FROM pedidos_mesa l JOIN destinos_lineas x ON x.linea_id = l.id "
    "WHERE l.mesa = ? AND x.destino = ? "
    "AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e WHERE e.linea_id = l.id) ORDER BY l.id";
// What "N sin enviar" counts: the table's lines with a destination that no
// printer took yet, and what comandas kept for a retry still carry of lines
// already gone from the table (charged). Parameter: the table, twice.
inline constexpr const char* CONTAR_PENDIENTES =
    "SELECT (SELECT COUNT(*) FROM pedidos_mesa l JOIN destinos_lineas x ON x.linea_id = l.id "
    "WHERE l.mesa = ? AND x.destino IS NOT NULL AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e "
    "WHERE e.linea_id = l.id AND NOT EXISTS (SELECT 1 FROM comandas_por_enviar p WHERE p.comanda_id = e.comanda_id))) "
    "+ (SELECT COALESCE(SUM(r.cantidad), 0) FROM comandas c JOIN comandas_por_enviar p ON p.comanda_id = c.id "
    "JOIN comandas_renglones r ON r.comanda_id = c.id WHERE c.mesa = ? "
    "AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e WHERE e.comanda_id = c.id))";
inline constexpr const char* DESTINO_PRODUCTO =
    "SELECT d.destino FROM productos p JOIN destinos_categoria d ON d.categoria_id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = ?)";

// The day's number, taken with the comanda's claim.
inline constexpr const char* TOMAR_NUMERO =
    "INSERT INTO contadores_comandas (fecha, valor) VALUES (?, 1) "
    "ON CONFLICT (fecha) DO UPDATE SET valor = contadores_comandas.valor + 1 RETURNING valor";
// Parameters: day, number, destination, table (or null), client, account,
// time, observation.
inline constexpr const char* INSERTAR_COMANDA =
    "INSERT INTO comandas (fecha, numero, destino, mesa, cliente, cuenta, hora, observacion) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id";
inline constexpr const char* INSERTAR_RENGLON =
    "INSERT INTO comandas_renglones (comanda_id, orden, cantidad, producto) VALUES (?, ?, ?, ?)";
inline constexpr const char* MARCAR_ENVIADA =
    "INSERT INTO comandas_lineas_enviadas (linea_id, comanda_id) VALUES (?, ?)";
// Parameters: comanda, sender, since.
inline constexpr const char* POR_ENVIAR =
    "INSERT INTO comandas_por_enviar (comanda_id, estado, dueno, desde) VALUES (?, 'enviando', ?, ?)";

// The comandas no printer took yet that a send may take: the table's
// (by its lines, or by its name once its lines are gone), or, with a null
// table, every one. Parameter: the table, three times.
inline constexpr const char* POR_ENVIAR_DE_MESA =
    "SELECT p.comanda_id, p.estado, p.dueno, p.desde FROM comandas_por_enviar p JOIN comandas c ON c.id = p.comanda_id "
    "WHERE CAST(? AS TEXT) IS NULL OR EXISTS (SELECT 1 FROM comandas_lineas_enviadas e "
    "JOIN pedidos_mesa l ON l.id = e.linea_id WHERE e.comanda_id = p.comanda_id AND l.mesa = ?) "
    "OR (c.mesa = ? AND NOT EXISTS (SELECT 1 FROM comandas_lineas_enviadas e WHERE e.comanda_id = p.comanda_id)) "
    "ORDER BY c.numero";
// Taken by a sender; a comanda whose sender died while handing it to the
// printer is a repeat from then on. Parameters: sender, since, comanda,
// state read.
inline constexpr const char* TOMAR_POR_ENVIAR =
    "UPDATE comandas_por_enviar SET dueno = ?, desde = ?, "
    "repetida = CASE WHEN estado = 'enviando' AND entregada = 1 THEN 1 ELSE repetida END, entregada = 0, "
    "estado = 'enviando' WHERE comanda_id = ? AND estado = ?";
// Just before the printer is handed it. Parameters: comanda, sender.
inline constexpr const char* ENTREGANDO =
    "UPDATE comandas_por_enviar SET entregada = 1 WHERE comanda_id = ? AND dueno = ?";
// A comanda printed under the table's current name.
inline constexpr const char* MESA_DE_COMANDA = "UPDATE comandas SET mesa = ? WHERE id = ? AND mesa IS NOT NULL";
inline constexpr const char* REPETIDA = "SELECT repetida FROM comandas_por_enviar WHERE comanda_id = ?";
// Only while this sender still holds it. Parameters: comanda, sender.
inline constexpr const char* ENVIADA =
    "DELETE FROM comandas_por_enviar WHERE comanda_id = ? AND dueno = ? AND estado = 'enviando'";
inline constexpr const char* FALLIDA =
    "UPDATE comandas_por_enviar SET estado = 'fallida' WHERE comanda_id = ? AND dueno = ? AND estado = 'enviando'";

// After a sale deleted its table's lines: their marks and destinations go
// with them, so an id used again can never look sent.
inline constexpr const char* LIMPIAR_ENVIADAS =
    "DELETE FROM comandas_lineas_enviadas WHERE linea_id NOT IN (SELECT id FROM pedidos_mesa)";
inline constexpr const char* LIMPIAR_DESTINOS =
    "DELETE FROM destinos_lineas WHERE linea_id NOT IN (SELECT id FROM pedidos_mesa)";

// A table's lines with the comanda each came in, if any.
// A line counts as sent once the printer took its comanda; the state of a
// comanda still to send is 'enviando' or 'fallida'.
inline constexpr const char* LINEAS_CON_COMANDA =
    "SELECT l.id, l.producto, l.precio, c.id, c.numero, c.destino, p.estado FROM pedidos_mesa l "
    "LEFT JOIN comandas_lineas_enviadas e ON e.linea_id = l.id LEFT JOIN comandas c ON c.id = e.comanda_id "
    "LEFT JOIN comandas_por_enviar p ON p.comanda_id = c.id WHERE l.mesa = ? ORDER BY l.id";
inline constexpr const char* LINEA_CON_COMANDA =
    "SELECT l.id, l.producto, l.precio, c.id, c.numero, c.destino, p.estado FROM pedidos_mesa l "
    "LEFT JOIN comandas_lineas_enviadas e ON e.linea_id = l.id LEFT JOIN comandas c ON c.id = e.comanda_id "
    "LEFT JOIN comandas_por_enviar p ON p.comanda_id = c.id WHERE l.id = ? AND l.mesa = ?";
inline constexpr const char* BORRAR_LINEA = "DELETE FROM pedidos_mesa WHERE id = ?";
inline constexpr const char* BORRAR_MARCA = "DELETE FROM comandas_lineas_enviadas WHERE linea_id = ?";
inline constexpr const char* BORRAR_DESTINO = "DELETE FROM destinos_lineas WHERE linea_id = ?";
// A line voided before its printer took its comanda leaves the comanda.
// Parameters: comanda, product; then the comanda, three times.
inline constexpr const char* QUITAR_DEL_RENGLON =
    "UPDATE comandas_renglones SET cantidad = cantidad - 1 WHERE comanda_id = ? AND orden = "
    "(SELECT min(orden) FROM comandas_renglones WHERE comanda_id = ? AND producto = ?)";
inline constexpr const char* BORRAR_RENGLONES_VACIOS =
    "DELETE FROM comandas_renglones WHERE comanda_id = ? AND cantidad <= 0";
inline constexpr const char* OLVIDAR_COMANDA_VACIA =
    "DELETE FROM comandas_por_enviar WHERE comanda_id = ? "
    "AND NOT EXISTS (SELECT 1 FROM comandas_renglones WHERE comanda_id = ?)";
// Parameters: day, time, table, product, price, reason, account, authorised
// by (or null), comanda.
inline constexpr const char* INSERTAR_ANULACION =
    "INSERT INTO anulaciones (fecha, hora, mesa, producto, precio_centavos, motivo, cuenta, autorizada_por, "
    "comanda_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
inline constexpr const char* ANULACIONES_POR_MOTIVO =
    "SELECT motivo, count(*), sum(precio_centavos) FROM anulaciones WHERE fecha >= ? AND fecha < ? "
    "GROUP BY motivo ORDER BY 3 DESC, 1";

// The lines on the table that reached a printer, with their comanda's
// number and destination, in the order they were parked.
inline constexpr const char* ENVIADAS_MESA =
    "SELECT l.producto, c.numero, c.destino FROM pedidos_mesa l JOIN comandas_lineas_enviadas e ON e.linea_id = l.id "
    "JOIN comandas c ON c.id = e.comanda_id WHERE l.mesa = ? "
    "AND NOT EXISTS (SELECT 1 FROM comandas_por_enviar p WHERE p.comanda_id = c.id) ORDER BY l.id";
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
