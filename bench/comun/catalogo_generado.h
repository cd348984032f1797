#pragma once
// A large generated catalogue for the measurements.

#include <string>

// Fills the database at `db_path` (schema already set up) with `categorias`
// categories "Categoría {n}" and `productos` products "Producto {000001}"
// spread over them, with prices from 0.5 upwards, in one transaction.
void generar_catalogo(const std::string& db_path, int categorias, int productos);
