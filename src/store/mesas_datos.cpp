#include "store/mesas_datos.h"

#include "store/dividir_datos.h"
#include "store/sql_comandas.h"
#include "store/sql_mesas.h"

namespace {

// The table may have been deleted or renamed in the floor-plan editor since
// it was chosen: lines stored under a name that no table has would turn up
// on whichever table gets that name later.
Condicion mesa_en_plano(const std::string& nombre)
{
    return [nombre](Conexion& c) -> std::optional<std::string> {
        if (!c.ejecutar(sql_mesas::MESA_EXISTE, {nombre}).empty()) return std::nullopt;
        return "La mesa " + nombre + " ya no está en el plano. Elija otra mesa en el mapa.";
    };
}

}  // namespace

Resultado ocupar_mesa(const std::string& db_path, const PedidoActual& pedido)
{
    const std::string& nombre = *pedido.mesa_actual;
    std::vector<Paso> pasos{
        {sql_mesas::ESTADO_MESA,
         {std::string("ocupada"), static_cast<long long>(pedido.descuento), pedido.observation, nombre}}};
    const std::vector<LineaPedido> nuevas = pedido.sin_guardar();
    for (const LineaPedido& linea : nuevas)
        pasos.push_back({sql_mesas::GUARDAR_LINEA, {nombre, linea.name, linea.price}});
    // New lines on a table whose equal shares are partly paid would never
    // be charged in full.
    const bool con_lineas_nuevas = !nuevas.empty();
    pasos.push_back({sql_comandas::FIJAR_DESTINOS, {nombre}});
    const Condicion en_plano = mesa_en_plano(nombre);
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = en_plano(c)) return motivo;
        if (con_lineas_nuevas) return cuotas_cobradas(c, nombre);
        return std::nullopt;
    });
}
