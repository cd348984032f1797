/*
 * Splits a table's bill into equal shares or into parts that own lines, and turns a part into a
 * sale, all in whole cents. Every total comes from importe_pedido through total_en_centavos, so
 * parts and sales agree. partes_vigentes recounts the unpaid parts from the lines that remain,
 * adding the saldo that saldo_tras_cobrar yields after a part by lines is paid; venta_de_parte
 * builds the sale so each product is sold once.
 */
#include "core/mesas/dividir_cuenta.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/comun/centavos.h"
#include "core/venta/detalle_venta.h"

long long total_en_centavos(const std::vector<LineaPedido>& lineas, int descuento)
{
    // As the sale counts it, so the parts and the sale agree.
    return importe_pedido(subtotal_de(lineas), descuento).total;
}

std::vector<long long> cuotas_iguales(long long total_centavos, int partes)
{
    if (partes < MINIMO_PARTES || partes > MAXIMO_PARTES)
        throw std::runtime_error("La cuenta se divide en " + std::to_string(MINIMO_PARTES) + " a "
                                 + std::to_string(MAXIMO_PARTES) + " partes.");
    // Fewer cents than parts would make base 0: 3 cents in 4 parts is refused.
    if (total_centavos < partes)
        throw std::runtime_error("No se puede dividir " + pesos(total_centavos) + " en " + std::to_string(partes)
                                 + " partes iguales: alguna parte quedaría en $0.00 o menos.");
    // Example: 1000 cents in 3 parts gives base 333 and remainder 1, so the shares are 334, 333
    // and 333.
    const long long base = total_centavos / partes;
    const long long con_un_centavo_mas = total_centavos % partes;
    std::vector<long long> cuotas(static_cast<std::size_t>(partes), base);
    for (long long i = 0; i < con_un_centavo_mas; ++i) ++cuotas[static_cast<std::size_t>(i)];
    return cuotas;
}

std::optional<std::string> revisar_partes(const std::vector<int>& parte_de_linea, int partes)
{
    if (partes < MINIMO_PARTES || partes > MAXIMO_PARTES)
        return "La cuenta se divide en " + std::to_string(MINIMO_PARTES) + " a " + std::to_string(MAXIMO_PARTES)
               + " partes.";
    // Index 0 stays unused so a part indexes directly; a line at 0 fails the range check below.
    std::vector<int> lineas_por_parte(static_cast<std::size_t>(partes) + 1, 0);
    for (const int parte : parte_de_linea) {
        if (parte < 1 || parte > partes) return std::string("Cada producto debe estar en una parte.");
        ++lineas_por_parte[static_cast<std::size_t>(parte)];
    }
    for (int parte = 1; parte <= partes; ++parte)
        if (lineas_por_parte[static_cast<std::size_t>(parte)] == 0)
            return "La parte " + std::to_string(parte) + " no tiene productos.";
    return std::nullopt;
}

namespace {

std::vector<LineaPedido> como_pedido(const std::vector<LineaMesa>& lineas, std::optional<int> sin_parte)
{
    std::vector<LineaPedido> pedido;
    for (const LineaMesa& l : lineas)
        if (!sin_parte || l.parte != sin_parte) pedido.push_back({l.producto, l.precio, true});
    return pedido;
}

}  // namespace

std::vector<ParteCuenta> partes_vigentes(const std::vector<LineaMesa>& lineas, int descuento,
                                         const std::vector<ParteCuenta>& division, long long saldo)
{
    if (division.empty()) return {};
    // The first part decides the kind of split for every part.
    const bool iguales = division.front().iguales;
    std::vector<ParteCuenta> partes;
    std::vector<std::size_t> por_cobrar;
    std::vector<long long> subtotales;
    long long cobrado = 0;
    for (const ParteCuenta& p : division) {
        // A paid part keeps its charged amount; cobrado sums these, and only equal splits subtract
        // it.
        if (p.numero) {
            cobrado = sumar_centavos(cobrado, p.total_centavos);
            partes.push_back(p);
            continue;
        }
        long long subtotal = 0;
        bool con_lineas = false;
        for (const LineaMesa& l : lineas) {
            if (l.parte != p.parte) continue;
            con_lineas = true;
            subtotal = sumar_centavos(subtotal, centavos_de(l.precio).value_or(0));
        }
        // An unpaid part by lines with no lines left is dropped; an equal share stays with no
        // lines of its own.
        if (!iguales && !con_lineas) continue;
        por_cobrar.push_back(partes.size());
        // Equal weights give equal shares, the first ones a cent more.
        subtotales.push_back(iguales ? 1 : subtotal);
        partes.push_back(p);
    }
    if (por_cobrar.empty()) return partes;
    // Equal shares divide the total less what paid shares were charged; parts by lines divide the
    // total plus saldo, weighted by their subtotals. A negative remainder becomes 0.
    const long long total = total_en_centavos(como_pedido(lineas, std::nullopt), descuento);
    const long long resto = iguales ? restar_centavos(total, cobrado) : sumar_centavos(total, saldo);
    const std::vector<long long> montos = repartir_total(subtotales, std::max(0LL, resto));
    // montos follows the order of subtotales, and por_cobrar maps each back to its place in
    // partes.
    for (std::size_t i = 0; i < por_cobrar.size(); ++i) partes[por_cobrar[i]].total_centavos = montos[i];
    return partes;
}

// Example: the other unpaid parts were charged 334 and 333 while the remaining lines total 666, so
// the saldo is 1 cent, which partes_vigentes adds back to their shares.
long long saldo_tras_cobrar(const CuentaMesa& cuenta, int parte)
{
    long long otras = 0;
    for (const ParteCuenta& p : cuenta.division)
        if (!p.numero && p.parte != parte) otras = sumar_centavos(otras, p.total_centavos);
    return restar_centavos(otras, total_en_centavos(como_pedido(cuenta.lineas, parte), cuenta.descuento));
}

LineaDocumento linea_de_cuota(int parte, int partes, long long centavos)
{
    return {"Parte " + std::to_string(parte) + " de " + std::to_string(partes) + " (partes iguales)",
            static_cast<double>(centavos) / 100.0};
}

namespace {

const ParteCuenta& buscar_parte(const CuentaMesa& cuenta, int parte)
{
    for (const ParteCuenta& p : cuenta.division)
        if (p.parte == parte) return p;
    throw std::out_of_range("La parte " + std::to_string(parte) + " no existe.");
}

}  // namespace

std::vector<LineaPedido> lineas_de_parte(const CuentaMesa& cuenta, int parte)
{
    const bool iguales = buscar_parte(cuenta, parte).iguales;
    std::vector<LineaPedido> lineas;
    for (const LineaMesa& l : cuenta.lineas)
        if (iguales || l.parte == parte) lineas.push_back({l.producto, l.precio, true});
    return lineas;
}

bool es_ultima_parte(const CuentaMesa& cuenta, int parte)
{
    // Every other part needs a ticket number; parte itself counts whether paid or not.
    return std::all_of(cuenta.division.begin(), cuenta.division.end(),
                       [parte](const ParteCuenta& p) { return p.parte == parte || p.numero; });
}

Venta venta_de_parte(const CuentaMesa& cuenta, int parte, const std::string& metodo, const std::tm& momento,
                     const std::string& mesa)
{
    const ParteCuenta& p = buscar_parte(cuenta, parte);
    Venta venta = armar_venta(lineas_de_parte(cuenta, parte), cuenta.descuento, metodo, momento, mesa);
    // An equal share's ticket lists every line with its part of the share;
    // the products are sold once, with the share that empties the table.
    venta.monto = static_cast<double>(p.total_centavos) / 100.0;
    if (p.iguales && !es_ultima_parte(cuenta, parte)) venta.productos.clear();
    if (p.iguales) {
        venta.cuota = parte;
        venta.cuotas = p.partes;
    }
    return venta;
}
