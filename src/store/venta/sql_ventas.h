#pragma once
// Statements of the sales detail: its tables, what each sale writes, the
// period reports and the Z numbers of the closings. Amounts are whole cents.
// A period is read as the range ? <= fecha < ?, the second being the end of
// the last day's prefix, so the index on ventas(fecha) reaches it directly.

namespace sql_ventas {

inline constexpr const char* TABLAS[] = {
    // Gapless numbers: a counter row moved inside the writing transaction,
    // so a sale rolled back gives its number back.
    "CREATE TABLE IF NOT EXISTS contadores (nombre TEXT PRIMARY KEY, valor INTEGER NOT NULL)",
    ("CREATE TABLE IF NOT EXISTS ventas ("
     "numero INTEGER PRIMARY KEY, pago_id INTEGER NOT NULL UNIQUE REFERENCES pagos (id), "
     "cuenta TEXT NOT NULL, mesa TEXT, cliente TEXT NOT NULL, descuento INTEGER NOT NULL, "
     "subtotal_centavos INTEGER NOT NULL, total_centavos INTEGER NOT NULL, metodo TEXT NOT NULL, "
     "fecha TEXT NOT NULL)"),
    "CREATE INDEX IF NOT EXISTS idx_ventas_fecha ON ventas (fecha, numero)",
    ("CREATE TABLE IF NOT EXISTS ventas_lineas ("
     "numero INTEGER NOT NULL REFERENCES ventas (numero), orden INTEGER NOT NULL, producto_id INTEGER, "
     "producto TEXT NOT NULL, categoria TEXT, precio_centavos INTEGER NOT NULL, "
     "importe_centavos INTEGER NOT NULL, PRIMARY KEY (numero, orden))"),
    // An equal share's ticket lists every line of the table; only the share
    // that emptied the table counts the products (cuenta_productos 1), so a
    // product counts once, on the day its last share was paid.
    ("CREATE TABLE IF NOT EXISTS ventas_cuotas ("
     "numero INTEGER PRIMARY KEY REFERENCES ventas (numero), cuenta_productos INTEGER NOT NULL)"),
    ("CREATE TABLE IF NOT EXISTS cierres_z ("
     "fecha TEXT PRIMARY KEY, numero INTEGER NOT NULL UNIQUE, primer_ticket INTEGER, ultimo_ticket INTEGER)"),
    // A key the terminal makes for each attempt at a sale, written with it,
    // so that a server lost during its COMMIT can be asked afterwards
    // whether the sale landed. Only the last sales' keys are kept.
    "CREATE TABLE IF NOT EXISTS ventas_claves (clave TEXT PRIMARY KEY, numero INTEGER NOT NULL)",
};

// Parameter: the attempt's key.
inline constexpr const char* GUARDAR_CLAVE =
    "INSERT INTO ventas_claves (clave, numero) "
    "VALUES (?, (SELECT valor FROM contadores WHERE nombre = 'tickets'))";
// A thousand sales are more than a terminal could be still asking about.
inline constexpr const char* OLVIDAR_CLAVES =
    "DELETE FROM ventas_claves WHERE numero < (SELECT valor FROM contadores WHERE nombre = 'tickets') - 1000";
// The ticket number of the sale written with this key; no row when none was.
inline constexpr const char* NUMERO_DE_CLAVE = "SELECT numero FROM ventas_claves WHERE clave = ?";

// The sale's writing, after its payment row.
inline constexpr const char* SIGUIENTE_TICKET =
    "INSERT INTO contadores (nombre, valor) VALUES ('tickets', 1) "
    "ON CONFLICT (nombre) DO UPDATE SET valor = contadores.valor + 1";
// The payment is the newest row: the write lock is held since before it.
// Parameters: account, table, client, discount, subtotal, method, time,
// total.
inline constexpr const char* INSERTAR_VENTA =
    "INSERT INTO ventas (numero, pago_id, cuenta, mesa, cliente, descuento, subtotal_centavos, "
    "metodo, fecha, total_centavos) VALUES ((SELECT valor FROM contadores WHERE nombre = 'tickets'), "
    "(SELECT max(id) FROM pagos), ?, ?, ?, ?, ?, ?, ?, ?)";
inline constexpr const char* INSERTAR_CUOTA =
    "INSERT INTO ventas_cuotas (numero, cuenta_productos) "
    "VALUES ((SELECT valor FROM contadores WHERE nombre = 'tickets'), ?)";
// The number the sale just took, read inside its transaction.
inline constexpr const char* NUMERO_TOMADO = "SELECT valor FROM contadores WHERE nombre = 'tickets'";
// Product id and category as the catalogue has them now: the first product
// of that name, as the sales count finds it.
inline constexpr const char* INSERTAR_LINEA =
    "INSERT INTO ventas_lineas (numero, orden, producto_id, producto, categoria, precio_centavos, "
    "importe_centavos) VALUES ((SELECT valor FROM contadores WHERE nombre = 'tickets'), ?, "
    "(SELECT min(id) FROM productos WHERE nombre = ?), ?, "
    "(SELECT c.nombre FROM productos p JOIN categorias c ON c.id = p.categoria_id "
    "WHERE p.id = (SELECT min(id) FROM productos WHERE nombre = ?)), ?, ?)";

// The period's figures. Sums are cast to a 64-bit integer, so that a sum
// past it fails on either engine instead of changing type.
inline constexpr const char* RESUMEN =
    "SELECT count(*), CAST(COALESCE(sum(subtotal_centavos), 0) AS BIGINT), "
    "CAST(COALESCE(sum(total_centavos), 0) AS BIGINT) FROM ventas WHERE fecha >= ? AND fecha < ?";
// A line sold in equal shares is on each share's ticket, and counts on the
// one ventas_cuotas marks. Shares recorded before that mark count 1/N each.
inline constexpr const char* POR_PRODUCTO =
    "SELECT l.producto, "
    "CAST(round(sum(CASE WHEN vp.iguales = 1 THEN COALESCE(vc.cuenta_productos, 1.0 / vp.partes) ELSE 1 END)) "
    "AS INTEGER), CAST(sum(l.importe_centavos) AS BIGINT) "
    "FROM ventas v JOIN ventas_lineas l ON l.numero = v.numero LEFT JOIN ventas_partes vp ON vp.numero = v.numero "
    "LEFT JOIN ventas_cuotas vc ON vc.numero = v.numero WHERE v.fecha >= ? AND v.fecha < ? "
    "GROUP BY l.producto ORDER BY 3 DESC, 1";
inline constexpr const char* POR_CATEGORIA =
    "SELECT COALESCE(l.categoria, ''), "
    "CAST(round(sum(CASE WHEN vp.iguales = 1 THEN COALESCE(vc.cuenta_productos, 1.0 / vp.partes) ELSE 1 END)) "
    "AS INTEGER), CAST(sum(l.importe_centavos) AS BIGINT) "
    "FROM ventas v JOIN ventas_lineas l ON l.numero = v.numero LEFT JOIN ventas_partes vp ON vp.numero = v.numero "
    "LEFT JOIN ventas_cuotas vc ON vc.numero = v.numero WHERE v.fecha >= ? AND v.fecha < ? "
    "GROUP BY COALESCE(l.categoria, '') ORDER BY 3 DESC, 1";
inline constexpr const char* POR_HORA =
    "SELECT substr(fecha, 12, 2), count(*), CAST(sum(total_centavos) AS BIGINT) FROM ventas "
    "WHERE fecha >= ? AND fecha < ? GROUP BY substr(fecha, 12, 2)";
inline constexpr const char* POR_CUENTA =
    "SELECT cuenta, count(*), CAST(sum(total_centavos) AS BIGINT) FROM ventas WHERE fecha >= ? AND fecha < ? "
    "GROUP BY cuenta ORDER BY 3 DESC, 1";
inline constexpr const char* POR_METODO =
    "SELECT metodo, count(*), CAST(sum(total_centavos) AS BIGINT) FROM ventas WHERE fecha >= ? AND fecha < ? "
    "GROUP BY metodo ORDER BY 3 DESC, 1";
// Payments that no sale row describes (the days before the detail was
// kept), one by one: each counts as it was shown.
inline constexpr const char* SIN_DETALLE =
    "SELECT substr(p.fecha, 1, 10), p.tipo, p.monto FROM pagos p "
    "WHERE p.fecha >= ? AND p.fecha < ? AND p.monto IS NOT NULL "
    "AND NOT EXISTS (SELECT 1 FROM ventas v WHERE v.pago_id = p.id) ORDER BY 1, 2";

// The tickets a page at a time, in time order: the page after (fecha,
// numero) of the previous page's last ticket, up to the period's end.
inline constexpr const char* PAGINA_TICKETS =
    "SELECT numero, fecha, mesa, cliente, cuenta, metodo, subtotal_centavos, descuento, total_centavos "
    "FROM ventas WHERE fecha < ? AND (fecha > ? OR (fecha = ? AND numero > ?)) ORDER BY fecha, numero LIMIT ?";
inline constexpr const char* TODOS_LOS_TICKETS =
    "SELECT numero, fecha, mesa, cliente, cuenta, metodo, subtotal_centavos, descuento, total_centavos "
    "FROM ventas WHERE fecha >= ? AND fecha < ? ORDER BY fecha, numero";
inline constexpr const char* TICKET =
    "SELECT numero, fecha, mesa, cliente, cuenta, metodo, subtotal_centavos, descuento, total_centavos "
    "FROM ventas WHERE numero = ?";
inline constexpr const char* LINEAS_TICKET =
    "SELECT numero, producto, COALESCE(categoria, ''), precio_centavos, importe_centavos "
    "FROM ventas_lineas WHERE numero = ? ORDER BY orden";
// With the share each line's ticket paid, for an equal share, and the
// ticket's subtotal that its lines' prices share.
inline constexpr const char* LINEAS_PERIODO =
    "SELECT v.numero, l.producto, COALESCE(l.categoria, ''), l.precio_centavos, l.importe_centavos, "
    "vp.parte, vp.partes, v.subtotal_centavos FROM ventas v JOIN ventas_lineas l ON l.numero = v.numero "
    "LEFT JOIN ventas_partes vp ON vp.numero = v.numero AND vp.iguales = 1 WHERE v.fecha >= ? AND v.fecha < ? "
    "ORDER BY v.fecha, v.numero, l.orden";

// The closings' Z numbers: one per closed day, kept when the day is closed
// again; the counter moves only for a day closed for the first time.
inline constexpr const char* CREAR_CONTADOR_Z =
    "INSERT INTO contadores (nombre, valor) VALUES ('cierres_z', 0) ON CONFLICT (nombre) DO NOTHING";
inline constexpr const char* SIGUIENTE_Z =
    "UPDATE contadores SET valor = valor + 1 WHERE nombre = 'cierres_z' "
    "AND NOT EXISTS (SELECT 1 FROM cierres_z WHERE fecha = ?)";
inline constexpr const char* REGISTRAR_Z =
    "INSERT INTO cierres_z (fecha, numero, primer_ticket, ultimo_ticket) "
    "SELECT ?, valor, (SELECT min(numero) FROM ventas WHERE fecha >= ? AND fecha < ?), "
    "(SELECT max(numero) FROM ventas WHERE fecha >= ? AND fecha < ?) FROM contadores WHERE nombre = 'cierres_z' "
    "ON CONFLICT (fecha) DO UPDATE SET primer_ticket = excluded.primer_ticket, "
    "ultimo_ticket = excluded.ultimo_ticket";
// Whether the day has a numbered ticket.
inline constexpr const char* TICKET_DEL_DIA = "SELECT 1 FROM ventas WHERE fecha >= ? AND fecha < ? LIMIT 1";
// The Z the day has or would get, and its first and last tickets.
inline constexpr const char* PREVER_Z =
    "SELECT COALESCE((SELECT numero FROM cierres_z WHERE fecha = ?), "
    "(SELECT valor FROM contadores WHERE nombre = 'cierres_z') + 1, 1), "
    "(SELECT min(numero) FROM ventas WHERE fecha >= ? AND fecha < ?), "
    "(SELECT max(numero) FROM ventas WHERE fecha >= ? AND fecha < ?)";
inline constexpr const char* CIERRE_Z_DIA =
    "SELECT numero, fecha, primer_ticket, ultimo_ticket FROM cierres_z WHERE fecha = ?";
inline constexpr const char* CIERRES_Z =
    "SELECT numero, fecha, primer_ticket, ultimo_ticket FROM cierres_z WHERE fecha >= ? AND fecha <= ? "
    "ORDER BY numero";

}  // namespace sql_ventas
