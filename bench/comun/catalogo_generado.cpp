/*
 * Fills a database with a plainly numbered catalogue, one INSERT per row, all inside a single
 * transaction committed at the end.
 */
#include "comun/catalogo_generado.h"

#include <cstdio>

#include "store.h"

void generar_catalogo(const std::string& db_path, int categorias, int productos)
{
    Conexion c(db_path);
    Transaccion t(c);
    for (int i = 1; i <= categorias; ++i)
        c.ejecutar("INSERT INTO categorias (nombre) VALUES (?)", {"Categoría " + std::to_string(i)});
    char nombre[32];
    for (int i = 1; i <= productos; ++i) {
        std::snprintf(nombre, sizeof nombre, "Producto %06d", i);
        c.ejecutar("INSERT INTO productos (nombre, precio, categoria_id) VALUES (?, ?, ?)",
                   {std::string(nombre), 0.5 * (i % 200 + 1), static_cast<long long>(i % categorias + 1)});
    }
    t.confirmar();
}
