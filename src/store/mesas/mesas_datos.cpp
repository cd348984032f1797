/*
 * Stores and reads the order parked on a table for the waiter's screens. ocupar_mesa writes the
 * table row, the new lines and their destinations in one transaction. Its condition checks that
 * the table is still on the plan and, when lines are added, that no equal shares are paid. The
 * reads go through the caller's Consulta routine. The counts fall back to 0 and the table list to
 * empty, while leer_pedido_de_mesa throws on the first failed read through exigida.
 */
#include "store/mesas/mesas_datos.h"

#include <stdexcept>

#include "store/impresion/sql_comandas.h"
#include "store/mesas/cuotas_datos.h"
#include "store/mesas/sql_mesas.h"

namespace {

// The table may have been deleted or renamed in the floor-plan editor since
// it was chosen: lines stored under a name that no table has would turn up
// on whichever table gets that name later.
Condicion mesa_en_plano(const std::string& nombre)
{
    // The name is captured by value, because the condition runs inside en_transaccion after this
    // function has returned.
    return [nombre](Conexion& c) -> std::optional<std::string> {
        if (!c.ejecutar(sql_mesas::MESA_EXISTE, {nombre}).empty()) return std::nullopt;
        return "La mesa " + nombre + " ya no está en el plano. Elija otra mesa en el mapa.";
    };
}

// A read whose failure stops the work that needs it.
Resultado exigida(Resultado r)
{
    if (!r.ok) throw std::runtime_error(r.error);
    return r;
}

// This reads the first column of the first row, and gives 0 for a failed read or an empty result.
long long cuenta_leida(const Resultado& r) { return r.ok && !r.filas.empty() ? entero(r.filas[0].at(0)) : 0; }

}  // namespace

Resultado ocupar_mesa(const std::string& db_path, const PedidoActual& pedido)
{
    // pedido.mesa_actual must hold a table; it is dereferenced without a check.
    const std::string& nombre = *pedido.mesa_actual;
    std::vector<Paso> pasos{
        {sql_mesas::ESTADO_MESA,
         {std::string("ocupada"), static_cast<long long>(pedido.descuento), pedido.observation, nombre}}};
    // Only lines not yet stored are inserted, so parking the same order twice does not duplicate
    // lines.
    const std::vector<LineaPedido> nuevas = pedido.sin_guardar();
    for (const LineaPedido& linea : nuevas)
        pasos.push_back({sql_mesas::GUARDAR_LINEA, {nombre, linea.name, linea.price}});
    // New lines on a table whose equal shares are partly paid would never
    // be charged in full.
    const bool con_lineas_nuevas = !nuevas.empty();
    // Destinations are set after the inserts, so the lines just stored get one too.
    pasos.push_back({sql_comandas::FIJAR_DESTINOS, {nombre}});
    const Condicion en_plano = mesa_en_plano(nombre);
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = en_plano(c)) return motivo;
        // A parking with no new lines, such as a change of discount only, passes even while shares
        // are paid.
        if (con_lineas_nuevas) return cuotas_cobradas(c, nombre);
        return std::nullopt;
    });
}

std::vector<MesaEnMapa> mesas_del_sector(const Consulta& consultar, const std::string& sector)
{
    std::vector<MesaEnMapa> mesas;
    for (const Fila& f : consultar(sql_mesas::LEER_SECTOR_CON_ESTADO, {sector}).filas)
        mesas.push_back({entero(f.at(0)), texto(f.at(1)), entero(f.at(2)), entero(f.at(3)), entero(f.at(4)),
                         entero(f.at(5)), texto(f.at(6))});
    return mesas;
}

long long mesas_ocupadas(const Consulta& consultar)
{
    return cuenta_leida(consultar(sql_mesas::MESAS_CON_ESTADO, {std::string("ocupada")}));
}

long long lineas_sin_enviar(const Consulta& consultar, const std::string& mesa)
{
    // The statement takes the table name in two placeholders.
    return cuenta_leida(consultar(sql_comandas::CONTAR_PENDIENTES, {mesa, mesa}));
}

PedidoDeMesa leer_pedido_de_mesa(const Consulta& consultar, const std::string& mesa)
{
    // The table row is read before the lines; a failure of either throws, and the lines are not
    // read when the first read fails.
    const Filas datos = exigida(consultar(sql_mesas::LEER_MESA, {mesa})).filas;
    const Filas lineas = exigida(consultar(sql_mesas::LINEAS_MESA, {mesa})).filas;
    PedidoDeMesa pedido;
    // `datos` stays empty for a table that is not on the plan, while its lines are still returned.
    if (!datos.empty())
        pedido.datos = PedidoDeMesa::Datos{static_cast<int>(entero(datos[0].at(0))), texto(datos[0].at(1))};
    for (const Fila& f : lineas) pedido.lineas.push_back({texto(f.at(0)), real(f.at(1))});
    return pedido;
}

Resultado guardar_descuento_mesa(const Consulta& consultar, const std::string& mesa, int descuento)
{
    return consultar(sql_mesas::DESCUENTO_MESA, {static_cast<long long>(descuento), mesa});
}

Resultado guardar_observacion_mesa(const Consulta& consultar, const std::string& mesa, const std::string& observacion)
{
    return consultar(sql_mesas::OBSERVACION_MESA, {observacion, mesa});
}
