#pragma once
// What a sale writes besides its payment: its numbered ticket and its lines
// in cents, in the sale's own transaction.

#include <vector>

#include "core/venta/venta.h"
#include "store/consulta.h"

// Appends the ticket number's counter, the ticket row, one row per line
// and, for an equal share, whether its lines count the products sold.
// They must follow the payment row's insert. Throws std::runtime_error when
// an amount cannot be counted in cents.
void agregar_pasos_detalle(std::vector<Paso>& pasos, const Venta& venta);
