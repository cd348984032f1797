#pragma once
// A sale's detail in whole cents: its subtotal, its total and each line's
// share of it after the discount.

#include <vector>

#include "core/venta/venta.h"

struct DetalleVenta {
    long long subtotal_centavos = 0;
    long long total_centavos = 0;
    std::vector<long long> precios_centavos;   // one per line, in order
    std::vector<long long> importes_centavos;  // one per line, adding up to the total
};

// Splits total among the amounts in proportion to each, by largest
// remainder: every share is the floor of its exact part, and the cents left
// go one each to the largest remainders (the earlier line on a tie), so the
// shares add up exactly to total. Without a positive base to share by (no
// lines, zero or negative amounts) the whole difference goes to the last line.
std::vector<long long> repartir_total(const std::vector<long long>& importes, long long total);

// The sale's amounts to the cent, as importe_pedido counts them: each price
// and the total as the screen, the ticket and the closing show them, so a
// day's tickets add up to its closing total to the cent; the lines share the
// total by largest remainder.
// Throws std::runtime_error when an amount cannot be counted in cents.
DetalleVenta detallar_venta(const Venta& venta);
