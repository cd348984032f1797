#pragma once
// The daily closing report: its pages as plain positions, and the PDF drawn
// from them.

#include <string>
#include <utility>
#include <vector>

#include "core/comun/instalacion.h"
#include "core/comun/reloj.h"
#include "core/documentos/diseno.h"

// A day's breakdown: (payment method, sum), ascending by method text.
using Desglose = std::vector<std::pair<std::string, double>>;

// hora is the report's time, "%H:%M:%S". linea_z, when not empty, goes
// below the last line (the closing's Z number and its tickets).
Diseno disenar_reporte_cierre(const std::string& fecha, const std::string& hora, double total_general,
                              const Desglose& desglose_pagos, const std::string& linea_z = {});

// Writes "cierre_{fecha}.pdf" in CIERRE_DIR (replacing the day's earlier one)
// and returns its path. Failures reach the caller.
std::string generar_pdf_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total_general,
                               const Desglose& desglose_pagos, const std::string& linea_z = {});
