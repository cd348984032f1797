#pragma once
// The pages of the daily closing report; generar_pdf_cierre (cierre_utils.h)
// draws them.

#include <string>

#include "cierre_utils.h"
#include "core/diseno.h"

// hora is the report's time, "%H:%M:%S".
Diseno disenar_reporte_cierre(const std::string& fecha, const std::string& hora, double total_general,
                              const Desglose& desglose_pagos);
