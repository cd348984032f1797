#pragma once
// The order screen's product search: best sellers first, then by name in
// plain character-code order, at most 20 rows.

#include <string>

constexpr const char* SQL_BUSCAR_PRODUCTOS =
    "SELECT nombre, precio FROM productos WHERE LOWER(nombre) LIKE LOWER(?) "
    "ORDER BY ventas DESC, nombre LIMIT 20";

// "%{texto}%". "%" and "_" typed by the waiter keep their LIKE meaning.
std::string patron_busqueda(const std::string& texto);
