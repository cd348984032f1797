#pragma once
// The drawer opened with "Abrir cajón", which the cash count shows as
// openings with no sale.

#include <string>

#include "core/comun/instalacion.h"
#include "core/comun/reloj.h"

// Records an opening by `cuenta` at this moment. Failures reach the caller.
void registrar_apertura_cajon(const Rutas& rutas, const Reloj& reloj, const std::string& cuenta);

// How many openings the day ("YYYY-MM-DD") had.
long long aperturas_cajon_del_dia(const Rutas& rutas, const std::string& fecha);
