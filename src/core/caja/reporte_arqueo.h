#pragma once
// The printed cash count: one A4 document per recorded count, in the
// standard fonts, laid out as data first.

#include <string>

#include "core/caja/arqueo.h"
#include "core/documentos/diseno.h"

// "arqueo_{fecha}_{numero}.pdf": a recount of the same day is a new file.
std::string nombre_archivo_arqueo(const std::string& fecha, long long numero);

Diseno disenar_reporte_arqueo(const Arqueo& arqueo);
