/*
 * Turns a sale into cents: each line's price, their sum and the recorded total. It then spreads
 * the total over the lines in proportion to their prices, so the amounts per line add up exactly
 * to it.
 */
#include "core/detalle_venta.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "core/centavos.h"

namespace {

long long a_centavos(double monto)
{
    const std::optional<long long> c = centavos_de(monto);
    if (!c) throw std::runtime_error("El importe de la venta no se puede registrar en centavos.");
    return *c;
}

std::vector<long long> diferencia_al_final(const std::vector<long long>& importes, long long total)
{
    std::vector<long long> partes = importes;
    if (partes.empty()) return partes;
    const long long suma = std::accumulate(importes.begin(), importes.end(), 0LL);
    // The whole gap between the total and the lines' sum lands on the last line, which can make
    // that line negative.
    partes.back() = sumar_centavos(partes.back(), restar_centavos(total, suma));
    return partes;
}

}  // namespace

std::vector<long long> repartir_total(const std::vector<long long>& importes, long long total)
{
    const bool sin_negativos = std::all_of(importes.begin(), importes.end(), [](long long i) { return i >= 0; });
    const long long base = std::accumulate(importes.begin(), importes.end(), 0LL);
    // Proportions need a positive base and no negative prices; otherwise, and for an empty list,
    // the simple adjustment of the last line is used.
    if (!sin_negativos || base <= 0 || total < 0) return diferencia_al_final(importes, total);

    std::vector<long long> partes(importes.size());
    std::vector<long long> restos(importes.size());
    long long repartido = 0;
    for (std::size_t i = 0; i < importes.size(); ++i) {
        // 128 bits: a price times a total in cents can pass 2^63.
        const __int128 exacto = static_cast<__int128>(importes[i]) * total;
        partes[i] = static_cast<long long>(exacto / base);
        restos[i] = static_cast<long long>(exacto % base);
        repartido += partes[i];
    }
    std::vector<std::size_t> orden(importes.size());
    std::iota(orden.begin(), orden.end(), 0);
    // Largest remainders first; the sort is stable, so equal remainders keep the lines' order.
    std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) { return restos[a] > restos[b]; });
    // Each floor loses less than one cent, so fewer than importes.size() cents remain. Example:
    // {100, 200} with a total of 250 gives floors 83 and 166 and remainders 100 and 200, so the
    // missing cent goes to the second line: 83 and 167.
    for (long long i = 0; i < total - repartido; ++i) ++partes[orden[static_cast<std::size_t>(i)]];
    return partes;
}

DetalleVenta detallar_venta(const Venta& venta)
{
    DetalleVenta d;
    for (const LineaPedido& linea : venta.lineas) {
        d.precios_centavos.push_back(a_centavos(linea.price));
        d.subtotal_centavos = sumar_centavos(d.subtotal_centavos, d.precios_centavos.back());
    }
    d.total_centavos = a_centavos(venta.monto);
    d.importes_centavos = repartir_total(d.precios_centavos, d.total_centavos);
    return d;
}
