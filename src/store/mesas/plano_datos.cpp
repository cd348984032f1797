/*
 * Reads and changes the floor plan for the administrator's editor. Most operations run one
 * statement through the editor's query routine. Renaming runs two statements in one transaction,
 * so that the parked order keeps pointing at its table. The reads fall back to empty or nothing
 * when no row comes back.
 */
#include "store/mesas/plano_datos.h"

#include "store/mesas/sql_mesas.h"

namespace {

std::optional<std::string> primer_nombre(const Resultado& r)
{
    // With no row there is no name, whether the table is gone or the read failed.
    if (r.filas.empty()) return std::nullopt;
    return texto(r.filas[0].at(0));
}

}  // namespace

std::vector<MesaDelPlano> mesas_del_plano(const Consulta& consultar, const std::string& sector)
{
    std::vector<MesaDelPlano> mesas;
    for (const Fila& f : consultar(sql_mesas::LEER_SECTOR, {sector}).filas)
        mesas.push_back(
            {entero(f.at(0)), texto(f.at(1)), {entero(f.at(2)), entero(f.at(3)), entero(f.at(4)), entero(f.at(5))}});
    return mesas;
}

std::vector<MesaDelPlano> nombres_del_plano(const Consulta& consultar)
{
    std::vector<MesaDelPlano> mesas;
    for (const Fila& f : consultar(sql_mesas::LEER_NOMBRES, {}).filas)
        mesas.push_back({entero(f.at(0)), texto(f.at(1)), {}});
    return mesas;
}

std::optional<std::string> nombre_del_plano(const Consulta& consultar, long long id)
{
    return primer_nombre(consultar(sql_mesas::LEER_NOMBRE, {id}));
}

std::optional<std::string> nombre_con_pedido(const Consulta& consultar, long long id)
{
    return primer_nombre(consultar(sql_mesas::NOMBRE_CON_PEDIDO, {id}));
}

Resultado agregar_al_plano(const Consulta& consultar, const std::string& numero, const Rectangulo& r,
                           const std::string& sector)
{
    return consultar(sql_mesas::INSERTAR_MESA, {numero, r.x, r.y, r.ancho, r.alto, sector});
}

Resultado mover_en_plano(const Consulta& consultar, long long id, const Rectangulo& r)
{
    return consultar(sql_mesas::GUARDAR_GEOMETRIA, {r.x, r.y, r.ancho, r.alto, id});
}

Resultado renombrar_en_plano(const std::string& db_path, long long id, const std::string& numero,
                             std::string_view prefijo)
{
    // MOVER_PEDIDO must run first: its subquery finds the old name by id, and after RENOMBRAR that
    // subquery would return the new name.
    return ejecutar_en_transaccion(db_path,
                                   {{sql_mesas::MOVER_PEDIDO, {numero, id}}, {sql_mesas::RENOMBRAR, {numero, id}}},
                                   prefijo);
}

bool quitar_del_plano(const Consulta& consultar, long long id)
{
    const Resultado r = consultar(sql_mesas::BORRAR_MESA, {id});
    // RETURNING id yields a row only when the table was deleted. Example: a deleted table returns
    // one row and gives false; a table kept because an order is parked returns no row and gives
    // true.
    return r.ok && r.filas.empty();
}
