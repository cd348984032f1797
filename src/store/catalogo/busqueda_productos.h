#pragma once
// The two product searches: the order screen's (best sellers first, then by
// name in plain character-code order, at most 20 rows) and the
// administration window's (by ascending id, a page at a time). Each returns
// exactly the rows of its statement below; the trigram index only picks the
// products worth checking when the typed text lets it.

#include <string>
#include <string_view>

#include "store/consulta.h"

constexpr const char* SQL_BUSCAR_PRODUCTOS =
    "SELECT nombre, precio FROM productos WHERE LOWER(nombre) LIKE LOWER(?) "
    "ORDER BY ventas DESC, nombre LIMIT 20";

// One page of the administration search: id, name, price, category name of
// the matching products from a given id on, at most a given count. A product
// whose category does not exist is left out by the join.
constexpr const char* SQL_BUSCAR_PRODUCTOS_ADMIN =
    "SELECT p.id, p.nombre, p.precio, c.nombre FROM productos p JOIN categorias c ON p.categoria_id = c.id"
    " WHERE LOWER(p.nombre) LIKE LOWER(?) AND p.id >= ? ORDER BY p.id LIMIT ?";

// The same searches through the index; the first parameter is
// consulta_trigramas(texto) or consulta_trigramas_raros, the pattern comes
// after it. The candidates'
// rows are checked against the pattern itself and kept in the statement's
// own order: rows equal in sales and name by id, as the walk of
// idx_productos_ventas_nombre gives them; the administration pages by
// ascending id, in which the index hands out its candidates, so a page stops
// at its last row.
constexpr const char* SQL_BUSCAR_PRODUCTOS_INDICE =
    "SELECT p.nombre, p.precio FROM indice_nombres i CROSS JOIN productos p ON p.id = i.rowid"
    " WHERE indice_nombres MATCH ? AND LOWER(p.nombre) LIKE LOWER(?)"
    " ORDER BY p.ventas DESC, p.nombre, p.id LIMIT 20";
constexpr const char* SQL_BUSCAR_PRODUCTOS_ADMIN_INDICE =
    "SELECT p.id, p.nombre, p.precio, c.nombre FROM indice_nombres i CROSS JOIN productos p ON p.id = i.rowid"
    " JOIN categorias c ON p.categoria_id = c.id"
    " WHERE indice_nombres MATCH ? AND i.rowid >= ? AND LOWER(p.nombre) LIKE LOWER(?) ORDER BY i.rowid LIMIT ?";

// "%{texto}%". "%" and "_" typed keep their LIKE meaning.
std::string patron_busqueda(const std::string& texto);

// The FTS5 query whose matches include every name that the pattern of
// `texto` matches: trigrams of each run of three or more characters between
// wildcards, all required. Empty when there is no such run.
std::string consulta_trigramas(const std::string& texto);

// The same query cut to the three trigrams that the fewest names hold, as the
// index tells on `c`: still every match among its candidates, at the cost
// of a few more candidates than the full query, and quick on a common
// trigram that the full query would walk through.
std::string consulta_trigramas_raros(Conexion& c, const std::string& texto);

// Both searches follow the query routine's contract (consultar_con): a
// database that cannot be opened throws ErrorBD; a failure while reading
// prints "{prefijo}{error}", a lost server worded as every action words it,
// and comes back as ok=false with no rows.
Resultado buscar_productos_pedido(const std::string& db_path, const std::string& texto, std::string_view prefijo);
Resultado buscar_productos_admin(const std::string& db_path, const std::string& texto, long long desde, int cuantas,
                                 std::string_view prefijo);
