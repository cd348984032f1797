#pragma once
// The statements with which the order screen reads the catalogue and the
// administration window reads and changes it. Values always go in as parameters.

namespace sql_catalogo {

// The order screen's category buttons and a category's product grid.
inline constexpr const char* CATEGORIAS_PEDIDO = "SELECT id, nombre FROM categorias";
inline constexpr const char* PRODUCTOS_CATEGORIA_PEDIDO = "SELECT nombre, precio FROM productos WHERE categoria_id = ?";

inline constexpr const char* CATEGORIAS = "SELECT id, nombre FROM categorias ORDER BY id";

// One page of the product list: id, name, price, category name of the
// products from a given id on, by ascending id, at most a given count. The
// last two parameters are that id and that count; any id counts, zero and
// negative ones too. A product whose category does not exist is left out by
// the join.
inline constexpr const char* PRODUCTOS_DE_CATEGORIA =
    "SELECT p.id, p.nombre, p.precio, c.nombre FROM productos p JOIN categorias c ON p.categoria_id = c.id"
    " WHERE p.categoria_id = ? AND p.id >= ? ORDER BY p.id LIMIT ?";

// Products are addressed by name: every row with that name changes.
inline constexpr const char* RENOMBRAR_PRODUCTO = "UPDATE productos SET nombre = ? WHERE nombre = ?";
inline constexpr const char* CAMBIAR_PRECIO = "UPDATE productos SET precio = ? WHERE nombre = ?";
inline constexpr const char* BORRAR_PRODUCTO = "DELETE FROM productos WHERE nombre = ?";
inline constexpr const char* NUEVO_PRODUCTO = "INSERT INTO productos (nombre, precio, categoria_id) VALUES (?, ?, ?)";

inline constexpr const char* NUEVA_CATEGORIA = "INSERT INTO categorias (nombre) VALUES (?)";
inline constexpr const char* RENOMBRAR_CATEGORIA = "UPDATE categorias SET nombre = ? WHERE id = ?";
inline constexpr const char* PRODUCTO_DE_CATEGORIA = "SELECT id FROM productos WHERE categoria_id = ? LIMIT 1";
inline constexpr const char* BORRAR_CATEGORIA = "DELETE FROM categorias WHERE id = ?";

}  // namespace sql_catalogo
