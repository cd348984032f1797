// Cash closing on a short and on a ten-year payment history, with days of
// about the same size (500 and 548 payments): the forgotten-day search that
// runs at every start and a day's totals, each next to its floor, the bare
// statement on the same file. Both files are generated once and kept in the
// temporary folder. CAFETERIA_BENCH_PEQUENO=1 makes the long history small
// and runs every benchmark once (for CI).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comun/historia_pagos.h"
#include "comun/tamano.h"
#include "core/reloj.h"
#include "store/cierre_datos.h"
#include "store/sql_cierre.h"
#include "store/store.h"

namespace {

// The plain statement that the forgotten-day search replaces: it reads
// every payment of the history.
constexpr const char* SQL_PENDIENTE_LLANO =
    "SELECT MIN(substr(fecha, 1, 10)) FROM pagos WHERE substr(fecha, 1, 10) < ?1 "
    "AND substr(fecha, 1, 10) NOT IN (SELECT fecha FROM cierres_caja WHERE fecha IS NOT NULL)";

void registrar(const std::string& nombre, const HistoriaPagos& h, bool una_vez)
{
    static const RelojHistoria reloj;
    const std::string hoy = formatear(reloj.ahora(), FORMATO_DIA);

    std::vector<benchmark::internal::Benchmark*> b;
    b.push_back(benchmark::RegisterBenchmark(("dia_pendiente/" + nombre).c_str(), [h](benchmark::State& s) {
        for (auto _ : s) {
            auto dia = verificar_cierre_pendiente(h.rutas, reloj);
            if (dia != h.dia_abierto) s.SkipWithError("día pendiente inesperado");
        }
    }));
    b.push_back(benchmark::RegisterBenchmark(("dia_pendiente_Piso/" + nombre).c_str(), [h, hoy](benchmark::State& s) {
        Conexion c(h.rutas.DB_PATH);
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(SQL_PENDIENTE_LLANO, {hoy}));
    }));
    b.push_back(benchmark::RegisterBenchmark(("datos_dia/" + nombre).c_str(), [h](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(obtener_datos_dia(h.rutas, h.dia_abierto));
    }));
    // The same two statements on a connection already open: what the totals
    // cost without opening the file and setting up the schema.
    b.push_back(benchmark::RegisterBenchmark(("datos_dia_Piso/" + nombre).c_str(), [h](benchmark::State& s) {
        Conexion c(h.rutas.DB_PATH);
        const Parametros rango{h.dia_abierto, fin_de_prefijo(h.dia_abierto)};
        for (auto _ : s) {
            benchmark::DoNotOptimize(c.ejecutar(SQL_TOTAL_DIA, rango));
            benchmark::DoNotOptimize(c.ejecutar(SQL_DESGLOSE_DIA, rango));
        }
    }));
    for (auto* x : b) {
        x->Unit(benchmark::kMicrosecond);
        if (una_vez) x->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool pequeno = modo_pequeno();
    registrar("1000_pagos", historia_pagos("cierre_corta", 1000, 2), pequeno);
    if (pequeno)
        registrar("20000_pagos", historia_pagos("cierre_larga", 20000, 100), pequeno);
    else
        registrar("2000000_pagos", historia_pagos("cierre_larga", 2000000, 3652), pequeno);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
