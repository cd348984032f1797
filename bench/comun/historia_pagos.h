#pragma once
// Generated payment histories for the benchmarks, kept in the temporary
// folder between runs: payments spread evenly over the days before "today"
// (2026-03-15), every day closed but the last one.

#include <string>

#include "comun/servidor.h"
#include "core/comun/reloj.h"
#include "store/caja/cierre_datos.h"

struct HistoriaPagos {
    Rutas rutas;
    // The one day left open: the last one, so the forgotten-day search walks
    // every closed day before it (its worst case).
    std::string dia_abierto;
};

HistoriaPagos historia_pagos(const std::string& nombre, long long pagos, long long dias);

// The same history generated into `base` on a server, every run anew; the
// rest of the folder is local, kept apart from the file's.
HistoriaPagos historia_pagos(const BaseEnServidor& base, const std::string& nombre, long long pagos, long long dias);

// The day after the last payments, as the benchmarks' clock.
class RelojHistoria : public Reloj {
public:
    std::tm ahora() const override;
};
