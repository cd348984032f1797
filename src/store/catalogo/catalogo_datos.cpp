/*
 * Wraps each catalogue statement in one call of the window's query routine, with the values passed
 * as parameters in the order the statement's placeholders expect. Most functions hand back the
 * routine's Resultado unchanged. The two category readers turn rows into Categoria values, and
 * categoria_con_productos turns a failed read into an exception. Deleting a category goes through
 * the grouped routine, so the delete and the sequence change share one transaction.
 */
#include "store/catalogo/catalogo_datos.h"

#include "store/catalogo/sql_catalogo.h"
#include "store/motor/dialecto.h"

namespace {

// Column 0 of each row becomes the id and column 1 the name. A failed read comes back with no
// rows, so it yields an empty list.
std::vector<Categoria> categorias(const Resultado& r)
{
    std::vector<Categoria> leidas;
    leidas.reserve(r.filas.size());
    for (const Fila& f : r.filas) leidas.push_back({entero(f.at(0)), texto(f.at(1))});
    return leidas;
}

}  // namespace

std::vector<Categoria> leer_categorias(const Consulta& consultar)
{
    return categorias(consultar(sql_catalogo::CATEGORIAS, {}));
}

std::vector<Categoria> categorias_del_pedido(const Consulta& consultar)
{
    return categorias(consultar(sql_catalogo::CATEGORIAS_PEDIDO, {}));
}

Resultado productos_del_pedido(const Consulta& consultar, long long categoria_id)
{
    return consultar(sql_catalogo::PRODUCTOS_CATEGORIA_PEDIDO, {categoria_id});
}

Resultado pagina_de_categoria(const Consulta& consultar, long long categoria_id, long long desde, int cuantas)
{
    // The count is widened to long long so the LIMIT placeholder gets the same kind of integer
    // value as the id and the starting id.
    return consultar(sql_catalogo::PRODUCTOS_DE_CATEGORIA, {categoria_id, desde, static_cast<long long>(cuantas)});
}

Resultado renombrar_producto(const Consulta& consultar, const std::string& actual, const std::string& nuevo)
{
    // The new name comes first because it fills SET and the current name fills WHERE. Swapped, the
    // statement would look for the new name and change nothing.
    return consultar(sql_catalogo::RENOMBRAR_PRODUCTO, {nuevo, actual});
}

Resultado cambiar_precio(const Consulta& consultar, const std::string& nombre, double precio)
{
    // The price fills SET and the name fills WHERE, so every product with that name gets the new
    // price.
    return consultar(sql_catalogo::CAMBIAR_PRECIO, {precio, nombre});
}

Resultado borrar_producto(const Consulta& consultar, const std::string& nombre)
{
    return consultar(sql_catalogo::BORRAR_PRODUCTO, {nombre});
}

Resultado nuevo_producto(const Consulta& consultar, const std::string& nombre, double precio,
                         const std::string& categoria_id)
{
    return consultar(sql_catalogo::NUEVO_PRODUCTO, {nombre, precio, categoria_id});
}

Resultado nueva_categoria(const Consulta& consultar, const std::string& nombre)
{
    return consultar(sql_catalogo::NUEVA_CATEGORIA, {nombre});
}

Resultado renombrar_categoria(const Consulta& consultar, const std::string& id, const std::string& nombre)
{
    return consultar(sql_catalogo::RENOMBRAR_CATEGORIA, {nombre, id});
}

bool categoria_con_productos(const Consulta& consultar, const std::string& id)
{
    const Resultado r = consultar(sql_catalogo::PRODUCTO_DE_CATEGORIA, {id});
    // A failed read throws instead of returning false, so a failure is never taken for an empty
    // category that may be deleted.
    if (!r.ok) throw std::runtime_error(r.error);
    return !r.filas.empty();
}

Resultado borrar_categoria(const ConsultaJuntas& consultar, const std::string& db_path, const std::string& id)
{
    // Both statements go in one group, so the sequence is lowered only if the delete lands. The
    // sequence statement comes from the dialect chosen by db_path and receives the table name as
    // its parameter. No condition is given.
    return consultar({{sql_catalogo::BORRAR_CATEGORIA, {id}},
                      {dialecto(db_path).bajar_secuencia("categorias"), {std::string("categorias")}}},
                     {});
}
