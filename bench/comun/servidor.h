#pragma once
// The same benchmarks on a PostgreSQL server, next to the SQLite file:
// CAFETERIA_PG names the server (a db_path, "postgresql:" and a libpq
// connection text), as for the tests, and CAFETERIA_PG_POOLER the same
// server through PgBouncer, for a few rows. Without them the server rows are
// not registered, so the CI run on small data needs no server.

#include <string>

#include <benchmark/benchmark.h>

#include "core/comun/instalacion.h"
#include "soporte/base_en_servidor.h"

// A row's name on the engine that `rutas` names: "BM_venta" + piso on the
// file, "BM_venta_servidor" + piso on a server, "BM_venta_pgbouncer" + piso
// through the pooler, so that each engine's row sits next to its own floor
// ("_Piso", which must come last).
std::string nombre_medida(const std::string& operacion, const char* piso, const Rutas& rutas);

// A server's rows are timed by the clock: most of their time is spent in
// the server's process, and a minimum counted in this process's CPU time
// would take thousands of iterations and many minutes per row.
void al_reloj_en_servidor(benchmark::internal::Benchmark* b, const Rutas& rutas);

// `medida`, run on `rutas` under that name.
using Medida = void (*)(benchmark::State&, const Rutas&);
benchmark::internal::Benchmark* registrar_medida(const std::string& operacion, const char* piso, Medida medida,
                                                 const Rutas& rutas);
