// The backup made after every closing, on the ten-year payment history (two
// million payments), next to its floor: a plain copy of the same file, in
// the same run. The history is the closing benchmarks' one, generated once
// and kept in the temporary folder; the copies go to a folder of their own.
// CAFETERIA_BENCH_PEQUENO=1 uses a small history and runs each once (CI).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "comun/historia_pagos.h"
#include "comun/tamano.h"
#include "store/respaldo/respaldo_datos.h"

namespace fs = std::filesystem;

namespace {

void registrar(const std::string& nombre, const HistoriaPagos& h, const fs::path& destino, bool una_vez)
{
    static const RelojHistoria reloj;
    auto* nuestro = benchmark::RegisterBenchmark(("respaldo/" + nombre).c_str(), [h, destino](benchmark::State& s) {
        // One copy kept: every iteration's rotation removes the one before.
        for (auto _ : s)
            crear_respaldo(h.rutas.DB_PATH, (destino / "respaldos").string(), reloj.ahora(), Conservacion{1, 0});
    });
    auto* piso = benchmark::RegisterBenchmark(("respaldo_Piso/" + nombre).c_str(), [h, destino](benchmark::State& s) {
        fs::create_directories(destino / "piso");
        for (auto _ : s)
            fs::copy_file(h.rutas.DB_PATH, destino / "piso" / "sistema.db", fs::copy_options::overwrite_existing);
    });
    for (auto* b : {nuestro, piso}) {
        b->Unit(benchmark::kMillisecond);
        if (una_vez) b->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool pequeno = modo_pequeno();
    const fs::path destino = fs::temp_directory_path() / "cafeteria_bench" / "copias_respaldo";
    // The backup makes only the last folder of its path, as for a pendrive.
    fs::create_directories(destino);
    if (pequeno)
        registrar("20000_pagos", historia_pagos("cierre_larga", 20000, 100), destino, pequeno);
    else
        registrar("2000000_pagos", historia_pagos("cierre_larga", 2000000, 3652), destino, pequeno);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(destino);
    return 0;
}
