// Cash closing on a short and on a ten-year payment history, with days of
// about the same size (500 and 548 payments): the forgotten-day search that
// runs at every start and a day's totals, each next to its floor, the bare
// statements on the same file. Both files are generated once and kept in the
// temporary folder. With CAFETERIA_PG the same histories are generated into
// databases on that server and measured there too ("_servidor" rows, their
// floors the same statements on a server connection already open).
// CAFETERIA_BENCH_PEQUENO=1 makes the long history small and runs every
// benchmark once (for CI).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "comun/historia_pagos.h"
#include "comun/servidor.h"
#include "comun/tamano.h"
#include "core/comun/reloj.h"
#include "store/caja/cierre_datos.h"
#include "store/caja/sql_cierre.h"
#include "store/motor/conexion.h"

namespace {

void registrar(const std::string& nombre, const HistoriaPagos& h, bool una_vez)
{
    static const RelojHistoria reloj;
    const std::string hoy = formatear(reloj.ahora(), FORMATO_DIA);
    const auto fila = [&](const char* operacion, const char* piso) {
        return nombre_medida(operacion, piso, h.rutas) + "/" + nombre;
    };

    std::vector<benchmark::internal::Benchmark*> b;
    b.push_back(benchmark::RegisterBenchmark(fila("dia_pendiente", "").c_str(), [h](benchmark::State& s) {
        for (auto _ : s) {
            auto dia = verificar_cierre_pendiente(h.rutas, reloj);
            if (dia != h.dia_abierto) s.SkipWithError("día pendiente inesperado");
        }
    }));
    // The server's one statement on a connection already open: there, the
    // search without opening a session; on the file, what the walk over
    // the records is chosen against.
    b.push_back(benchmark::RegisterBenchmark(fila("dia_pendiente", "_Piso").c_str(), [h, hoy](benchmark::State& s) {
        Conexion c(h.rutas.DB_PATH);
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(SQL_DIA_PENDIENTE, {hoy}));
    }));
    b.push_back(benchmark::RegisterBenchmark(fila("datos_dia", "").c_str(), [h](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(obtener_datos_dia(h.rutas, h.dia_abierto));
    }));
    // The same two statements on a connection already open: what the totals
    // cost without opening the file and setting up the schema.
    b.push_back(benchmark::RegisterBenchmark(fila("datos_dia", "_Piso").c_str(), [h](benchmark::State& s) {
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
        al_reloj_en_servidor(x, h.rutas);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool pequeno = modo_pequeno();
    struct Historia {
        const char* nombre;
        long long pagos;
        long long dias;
    };
    const Historia historias[] = {{"cierre_corta", 1000, 2},
                                  pequeno ? Historia{"cierre_larga", 20000, 100}
                                          : Historia{"cierre_larga", 2000000, 3652}};
    const auto nombre = [](const Historia& x) { return std::to_string(x.pagos) + "_pagos"; };
    for (const Historia& x : historias) registrar(nombre(x), historia_pagos(x.nombre, x.pagos, x.dias), pequeno);
    // Alive until the measurements are over.
    std::vector<std::unique_ptr<BaseEnServidor>> bases;
    if (const auto servidor = servidor_pg_de_entorno())
        for (const Historia& x : historias) {
            bases.push_back(std::make_unique<BaseEnServidor>(*servidor, "medida"));
            registrar(nombre(x), historia_pagos(*bases.back(), x.nombre, x.pagos, x.dias), pequeno);
        }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
