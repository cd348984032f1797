#include "core/venta.h"

#include <cmath>
#include <stdexcept>

#include "core/reloj.h"

namespace {

const char* const SQL_INSERTAR_PAGO = "INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)";
const char* const SQL_CONTAR_VENTA = "UPDATE productos SET ventas = ventas + 1 WHERE nombre = ?";
const char* const SQL_BORRAR_LINEAS_MESA = "DELETE FROM pedidos_mesa WHERE mesa = ?";
const char* const SQL_LIBERAR_MESA = "UPDATE mesas SET estado = ?, descuento = ?, observacion = ? WHERE numero = ?";
const char* const SQL_LINEAS_GUARDADAS = "SELECT producto, precio FROM pedidos_mesa WHERE mesa = ? ORDER BY id";

bool mismas_lineas(const Filas& guardadas, const std::vector<LineaPedido>& cargadas)
{
    if (guardadas.size() != cargadas.size()) return false;
    for (std::size_t i = 0; i < guardadas.size(); ++i)
        if (texto(guardadas[i][0]) != cargadas[i].name || real(guardadas[i][1]) != cargadas[i].price) return false;
    return true;
}

std::optional<std::string> mesa_cambiada(Conexion& c, const Venta& venta)
{
    if (mismas_lineas(c.ejecutar(SQL_LINEAS_GUARDADAS, {*venta.mesa}), venta.guardadas)) return std::nullopt;
    return "El pedido de la mesa " + *venta.mesa + " cambió en otra terminal. Vuelva a abrir la mesa desde el mapa.";
}

}  // namespace

Venta armar_venta(const std::vector<LineaPedido>& lineas, int descuento, const std::string& metodo,
                  const std::tm& momento, const std::optional<std::string>& mesa)
{
    Venta venta{metodo, 0.0, formatear(momento, FORMATO_PAGO), {}, mesa, {}};
    double subtotal = 0.0;
    for (const LineaPedido& linea : lineas) {
        subtotal += linea.price;
        venta.productos.push_back(linea.name);
        if (linea.bloqueado) venta.guardadas.push_back(linea);
    }
    venta.monto = total_con_descuento(subtotal, descuento);
    // Prices near the largest number add up to infinity, which the day's
    // takings would carry for good.
    if (!std::isfinite(venta.monto))
        throw std::runtime_error("El total del pedido es demasiado grande para registrarlo.");
    return venta;
}

std::vector<Paso> pasos_de_venta(const Venta& venta)
{
    std::vector<Paso> pasos{{SQL_INSERTAR_PAGO, {venta.tipo, venta.monto, venta.fecha}}};
    for (const std::string& nombre : venta.productos) pasos.push_back({SQL_CONTAR_VENTA, {nombre}});
    if (venta.mesa) {
        pasos.push_back({SQL_BORRAR_LINEAS_MESA, {*venta.mesa}});
        pasos.push_back({SQL_LIBERAR_MESA, {std::string("libre"), 0LL, std::string(), *venta.mesa}});
    }
    return pasos;
}

Resultado registrar_venta(const std::string& db_path, const Venta& venta, int espera_ms)
{
    Condicion condicion;
    if (venta.mesa) condicion = [&venta](Conexion& c) { return mesa_cambiada(c, venta); };
    return ejecutar_en_transaccion(db_path, pasos_de_venta(venta), "Error: ", espera_ms, condicion);
}
