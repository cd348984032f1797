#include "core/venta/detalle_venta.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"

namespace {

long long a_centavos(double monto)
{
    const std::optional<long long> c = centavos_mostrados(monto);
    if (!c) throw std::runtime_error("El importe de la venta no se puede registrar en centavos.");
    return *c;
}

std::vector<long long> diferencia_al_final(const std::vector<long long>& importes, long long total)
{
    std::vector<long long> partes = importes;
    if (partes.empty()) return partes;
    const long long suma = std::accumulate(importes.begin(), importes.end(), 0LL);
    partes.back() = sumar_centavos(partes.back(), restar_centavos(total, suma));
    return partes;
}

struct Division {
    long long cociente = 0;
    long long resto = 0;
};

// a × b ÷ c exactly, for 0 <= a <= c and b >= 0 (so the quotient fits): the
// product can pass 2^63 and MSVC has no 128-bit integer, so the product is
// kept as two 64-bit halves and divided a bit at a time.
Division multiplicar_y_dividir(long long a, long long b, long long c)
{
    using U = std::uint64_t;
    constexpr U MITAD = 0xffffffffULL;
    const U a_bajo = static_cast<U>(a) & MITAD, a_alto = static_cast<U>(a) >> 32;
    const U b_bajo = static_cast<U>(b) & MITAD, b_alto = static_cast<U>(b) >> 32;
    const U p0 = a_bajo * b_bajo, p1 = a_bajo * b_alto, p2 = a_alto * b_bajo, p3 = a_alto * b_alto;
    const U medio = (p0 >> 32) + (p1 & MITAD) + (p2 & MITAD);
    const U bajo = (p0 & MITAD) | (medio << 32);
    const U alto = p3 + (p1 >> 32) + (p2 >> 32) + (medio >> 32);

    const U divisor = static_cast<U>(c);
    U cociente = 0, resto = 0;
    for (int i = 127; i >= 0; --i) {
        const U bit = i >= 64 ? (alto >> (i - 64)) & 1 : (bajo >> i) & 1;
        // A remainder with its top bit set passes the divisor once doubled.
        const bool desborda = (resto >> 63) != 0;
        resto = (resto << 1) | bit;
        cociente <<= 1;
        if (desborda || resto >= divisor) {
            resto -= divisor;
            cociente |= 1;
        }
    }
    return {static_cast<long long>(cociente), static_cast<long long>(resto)};
}

}  // namespace

std::vector<long long> repartir_total(const std::vector<long long>& importes, long long total)
{
    const bool sin_negativos = std::all_of(importes.begin(), importes.end(), [](long long i) { return i >= 0; });
    const long long base = std::accumulate(importes.begin(), importes.end(), 0LL);
    if (!sin_negativos || base <= 0 || total < 0) return diferencia_al_final(importes, total);

    std::vector<long long> partes(importes.size());
    std::vector<long long> restos(importes.size());
    long long repartido = 0;
    for (std::size_t i = 0; i < importes.size(); ++i) {
        const Division d = multiplicar_y_dividir(importes[i], total, base);
        partes[i] = d.cociente;
        restos[i] = d.resto;
        repartido += partes[i];
    }
    std::vector<std::size_t> orden(importes.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) { return restos[a] > restos[b]; });
    for (long long i = 0; i < total - repartido; ++i) ++partes[orden[static_cast<std::size_t>(i)]];
    return partes;
}

DetalleVenta detallar_venta(const Venta& venta)
{
    DetalleVenta d;
    for (const LineaPedido& linea : venta.lineas) d.precios_centavos.push_back(a_centavos(linea.price));
    // As the ticket shows it: prices finer than a cent add up before they
    // are rounded, so a sale without discount records none.
    d.subtotal_centavos = importe_pedido(subtotal_de(venta.lineas), venta.descuento).subtotal;
    if (venta.cuotas > 1) {
        // The subtotal shared as the total is: the first (subtotal mod
        // cuotas) shares one cent more.
        const long long resto = d.subtotal_centavos % venta.cuotas;
        d.subtotal_centavos = d.subtotal_centavos / venta.cuotas + (venta.cuota - 1 < resto ? 1 : 0);
    }
    d.total_centavos = a_centavos(venta.monto);
    d.importes_centavos = repartir_total(d.precios_centavos, d.total_centavos);
    return d;
}
