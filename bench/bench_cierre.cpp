// Cash closing on a short and on a ten-year payment history, with days of
// about the same size (500 and 548 payments): the forgotten-day search that
// runs at every start, a day's totals, and as the floor the opening of the
// file and one bare statement. Both files are generated once
// and kept in the temporary folder. CAFETERIA_BENCH_PEQUENO=1 makes the long
// history small and runs every benchmark once (for CI).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cierre_sql.h"
#include "cierre_utils.h"
#include "core/reloj.h"
#include "store.h"

namespace fs = std::filesystem;

namespace {

// "Today" for every run: the day after the last day of payments.
constexpr const char* HOY = "2026-03-15";

class RelojBench : public Reloj {
public:
    std::tm ahora() const override
    {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 15;
        t.tm_hour = 8;
        return t;
    }
};

// Payments spread evenly over the days before today, in time order, with
// the three payment methods in turn.
constexpr const char* SQL_GENERAR_PAGOS =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
    "INSERT INTO pagos (tipo, monto, fecha) "
    "SELECT CASE i % 3 WHEN 0 THEN 'Efectivo' WHEN 1 THEN 'Tarjeta' ELSE 'Transferencia' END, "
    "1.5 + i % 40, datetime(?2, '-' || ?3 || ' days', '+' || (i * ?3 * 86400 / ?1) || ' seconds') FROM n";
constexpr const char* SQL_CERRAR_TODOS =
    "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) "
    "SELECT substr(fecha, 1, 10), SUM(monto), '23:30:00' FROM pagos GROUP BY substr(fecha, 1, 10)";
constexpr const char* SQL_ABRIR_DIA = "DELETE FROM cierres_caja WHERE fecha = ?1";
constexpr const char* SQL_ULTIMO_DIA = "SELECT substr(MAX(fecha), 1, 10) FROM pagos";

struct Historia {
    Rutas rutas;
    // The one day left open: the last one, so the search walks every
    // closed day before it (its worst case).
    std::string dia_abierto;
};

Historia preparar(const std::string& nombre, long long pagos, long long dias)
{
    const fs::path base = fs::temp_directory_path() / "cafeteria_bench" /
                          (nombre + "_" + std::to_string(pagos) + "_" + std::to_string(dias));
    const fs::path listo = base / "listo";
    Historia h{Rutas::desde_base(base.string()), {}};
    if (!fs::exists(listo)) {
        std::cerr << "Generando " << pagos << " pagos en " << dias << " días en " << base << "...\n";
        fs::remove_all(base);
        auto c = conectar(h.rutas);
        Transaccion t(*c);
        c->ejecutar(SQL_GENERAR_PAGOS, {pagos, std::string(HOY), dias});
        c->ejecutar(SQL_CERRAR_TODOS);
        c->ejecutar(SQL_ABRIR_DIA, {texto(c->ejecutar(SQL_ULTIMO_DIA).at(0).at(0))});
        t.confirmar();
        c->ejecutar("ANALYZE");
        std::ofstream(listo) << "ok\n";
    }
    h.dia_abierto = texto(conectar(h.rutas)->ejecutar(SQL_ULTIMO_DIA).at(0).at(0));
    return h;
}

bool modo_pequeno()
{
    const char* v = std::getenv("CAFETERIA_BENCH_PEQUENO");
    return v && std::string(v) == "1";
}

void registrar(const std::string& nombre, const Historia& h, bool una_vez)
{
    static const RelojBench reloj;

    std::vector<benchmark::internal::Benchmark*> b;
    b.push_back(benchmark::RegisterBenchmark(("dia_pendiente/" + nombre).c_str(), [h](benchmark::State& s) {
        for (auto _ : s) {
            auto dia = verificar_cierre_pendiente(h.rutas, reloj);
            if (dia != h.dia_abierto) s.SkipWithError("día pendiente inesperado");
        }
    }));
    b.push_back(benchmark::RegisterBenchmark(("datos_dia/" + nombre).c_str(), [h](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(obtener_datos_dia(h.rutas, h.dia_abierto));
    }));
    // The floor: what opening the file with the schema set-up costs, and one
    // bare day-total statement on a connection already open.
    b.push_back(benchmark::RegisterBenchmark(("piso_conectar/" + nombre).c_str(), [h](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(conectar(h.rutas));
    }));
    b.push_back(benchmark::RegisterBenchmark(("piso_sentencia/" + nombre).c_str(), [h](benchmark::State& s) {
        Conexion c(h.rutas.DB_PATH);
        const Parametros rango{h.dia_abierto, fin_de_prefijo(h.dia_abierto)};
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(SQL_TOTAL_DIA, rango));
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
    registrar("1000_pagos", preparar("cierre_corta", 1000, 2), pequeno);
    if (pequeno)
        registrar("20000_pagos", preparar("cierre_larga", 20000, 100), pequeno);
    else
        registrar("2000000_pagos", preparar("cierre_larga", 2000000, 3652), pequeno);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
