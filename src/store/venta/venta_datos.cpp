/*
 * Builds the ordered statements of a sale and runs them in one transaction: the payment row, the
 * product counts, the ticket detail, the freeing of the table and the clearing of sent orders. A
 * random key is written with them, so the sale can be found after a COMMIT whose answer was lost.
 * For a table's sale, a condition checked inside the transaction refuses the sale when the table's
 * stored lines no longer match the loaded ones, or when its shares were charged.
 */
#include "store/venta/venta_datos.h"

#include <random>

#include "store/impresion/sql_comandas.h"
#include "store/mesas/cuotas_datos.h"
#include "store/mesas/sql_mesas.h"
#include "store/venta/detalle_venta_datos.h"
#include "store/venta/sql_ventas.h"

namespace {

const char* const SQL_INSERTAR_PAGO = "INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)";
const char* const SQL_CONTAR_VENTA = "UPDATE productos SET ventas = ventas + 1 WHERE nombre = ?";

// Compares position by position, with the name in column 0 and the price in column 1, so the same
// lines in another order count as changed.
bool mismas_lineas(const Filas& guardadas, const std::vector<LineaPedido>& cargadas)
{
    if (guardadas.size() != cargadas.size()) return false;
    for (std::size_t i = 0; i < guardadas.size(); ++i)
        if (texto(guardadas[i][0]) != cargadas[i].name || real(guardadas[i][1]) != cargadas[i].price) return false;
    return true;
}

std::optional<std::string> mesa_cambiada(Conexion& c, const Venta& venta)
{
    // A message from cuotas_cobradas is returned as it is, before the table's lines are read and
    // compared.
    if (auto cobradas = cuotas_cobradas(c, *venta.mesa)) return cobradas;
    if (mismas_lineas(c.ejecutar(sql_mesas::LINEAS_MESA, {*venta.mesa}), venta.guardadas)) return std::nullopt;
    return "El pedido de la mesa " + *venta.mesa + " cambió en otra terminal. Vuelva a abrir la mesa desde el mapa.";
}

}  // namespace

std::vector<Paso> pasos_de_venta(const Venta& venta)
{
    // The payment row goes first, because INSERTAR_VENTA takes the newest pagos id as the sale's
    // own payment.
    std::vector<Paso> pasos{{SQL_INSERTAR_PAGO, {venta.tipo, venta.monto, venta.fecha}}};
    for (const std::string& nombre : venta.productos) pasos.push_back({SQL_CONTAR_VENTA, {nombre}});
    agregar_pasos_detalle(pasos, venta);
    if (venta.mesa) {
        pasos.push_back({sql_mesas::BORRAR_LINEAS_MESA, {*venta.mesa}});
        agregar_limpieza_division(pasos);
        pasos.push_back({sql_mesas::ESTADO_MESA, {std::string("libre"), 0LL, std::string(), *venta.mesa}});
    }
    // Also after a part of a split table, whose lines went before the sale.
    pasos.push_back({sql_comandas::LIMPIAR_ENVIADAS, {}});
    pasos.push_back({sql_comandas::LIMPIAR_DESTINOS, {}});
    return pasos;
}

Comprobante guardar_clave_de_venta(std::vector<Paso>& pasos)
{
    // 128 random bits: two terminals never make the same key.
    std::random_device azar;
    std::string clave;
    constexpr char HEX[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const unsigned int bits = azar();
        for (int j = 0; j < 8; ++j) clave += HEX[(bits >> (4 * j)) & 0xF];
    }
    // Inserted before the last statement, so the ticket number stays the final step's result: old
    // keys are forgotten first, then the new key is stored with the current ticket number.
    pasos.insert(pasos.end() - 1, {{sql_ventas::OLVIDAR_CLAVES, {}}, {sql_ventas::GUARDAR_CLAVE, {clave}}});
    return {{sql_ventas::NUMERO_DE_CLAVE, {clave}},
            "La venta no quedó registrada: el pedido sigue en pantalla para cobrarlo de nuevo.",
            "No se pudo comprobar si la venta quedó registrada: antes de cobrarla de nuevo, búsquela en las ventas "
            "del día."};
}

Resultado registrar_venta(const std::string& db_path, const Venta& venta, int espera_ms)
{
    Condicion condicion;
    if (venta.mesa) condicion = [&venta](Conexion& c) { return mesa_cambiada(c, venta); };
    std::vector<Paso> pasos = pasos_de_venta(venta);
    pasos.push_back({sql_ventas::NUMERO_TOMADO, {}});
    const Comprobante comprobante = guardar_clave_de_venta(pasos);
    return ejecutar_en_transaccion(db_path, pasos, "Error: ", espera_ms, condicion, comprobante);
}
