// Start-up, from process start to the sign-in window painted (offscreen), on
// an empty base folder, next to one password hash followed by a later
// start, and on a file with two million payments, next to an empty Qt
// window shown and painted in a process of its own; and the peak
// resident memory of the administration window after a search that lists
// 100,000 products and of the order screen, next to an empty window's.
// Each measurement starts arranque_medido, copied into the base folder under
// test, since the program's base folder is its executable's folder.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QtGlobal>

#include "comun/catalogo.h"
#include "comun/historia_pagos.h"
#include "comun/tamano.h"
#include "store/caja/cierre_datos.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path hijo_original() { return fs::path(obtener_base_path().value()) / "arranque_medido"; }

// A base folder holding a copy of the child and the installation setting.
fs::path preparar_base(const fs::path& base)
{
    fs::create_directories(base);
    fs::copy_file(hijo_original(), base / "arranque_medido", fs::copy_options::overwrite_existing);
    std::ofstream(base / "cafeteria.ini") << "contrasena_inicial=1234\n";
    return base / "arranque_medido";
}

// Runs the child to its end; returns the wall time in seconds.
double correr(const fs::path& hijo, const std::string& modo)
{
    const std::string ruta = hijo.string();
    std::vector<char*> args{const_cast<char*>(ruta.c_str()), const_cast<char*>(modo.c_str()), nullptr};
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ruta.c_str(), nullptr, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("no se pudo iniciar " + ruta);
    int estado = 0;
    waitpid(pid, &estado, 0);
    const auto fin = std::chrono::steady_clock::now();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) throw std::runtime_error(modo + " terminó con error");
    return std::chrono::duration<double>(fin - inicio).count();
}

// The child's one line of output: its peak resident set in KiB.
double pico_mib(const fs::path& hijo, const std::string& modo)
{
    const std::string orden = "'" + hijo.string() + "' " + modo;
    FILE* salida = popen(orden.c_str(), "r");
    if (!salida) throw std::runtime_error("no se pudo iniciar " + orden);
    long kib = -1;
    if (std::fscanf(salida, "%ld", &kib) != 1) kib = -1;
    if (pclose(salida) != 0 || kib < 0) throw std::runtime_error(modo + " no informó su memoria");
    return static_cast<double>(kib) / 1024.0;
}

void medir_tiempo(benchmark::State& s, const fs::path& hijo, const std::string& modo,
                  const std::function<void()>& antes = {})
{
    for (auto _ : s) {
        if (antes) antes();
        s.SetIterationTime(correr(hijo, modo));
    }
}

void medir_memoria(benchmark::State& s, const fs::path& hijo, const std::string& modo)
{
    double mib = 0;
    for (auto _ : s) mib = pico_mib(hijo, modo);
    s.counters["pico_MiB"] = mib;
}

void registrar_todo()
{
    const fs::path raiz = fs::temp_directory_path() / "cafeteria_bench" / "arranque";
    fs::remove_all(raiz);

    // Empty base folder: every run starts from nothing, folders, file and
    // accounts included.
    const fs::path vacia = raiz / "vacia";
    const fs::path hijo_vacia = preparar_base(vacia);
    auto vaciar = [vacia] {
        for (const char* carpeta : {"db", "tickets", "precuentas", "cierre"}) fs::remove_all(vacia / carpeta);
    };
    // The first start's floor: the time of one hash, and a start that finds
    // the folders, the file and the accounts in place.
    const fs::path sembrada = raiz / "sembrada";
    const fs::path hijo_sembrada = preparar_base(sembrada);
    correr(hijo_sembrada, "inicio");
    // The long history: the cached file is copied once; the first run seeds
    // the accounts, later runs find them.
    const long long pagos = tamano(2000000, 20000);
    const HistoriaPagos h = historia_pagos("cierre_larga", pagos, modo_pequeno() ? 100 : 3652);
    const fs::path larga = raiz / "historia";
    const fs::path hijo_larga = preparar_base(larga);
    fs::create_directories(larga / "db");
    fs::copy_file(h.rutas.DB_PATH, larga / "db" / "sistema.db");
    correr(hijo_larga, "inicio");

    static CatalogoGenerado catalogo(tamano(100000, 1000));
    const fs::path hijo_catalogo = preparar_base(catalogo.rutas().BASE_DIR);

    const std::string sufijo = "/" + std::to_string(pagos) + "_pagos";
    std::vector<benchmark::internal::Benchmark*> tiempos = {
        benchmark::RegisterBenchmark("arranque_carpeta_vacia",
                                     [=](benchmark::State& s) { medir_tiempo(s, hijo_vacia, "inicio", vaciar); }),
        benchmark::RegisterBenchmark("arranque_carpeta_vacia_Piso",
                                     [=](benchmark::State& s) { medir_tiempo(s, hijo_sembrada, "inicio_y_hash"); }),
        benchmark::RegisterBenchmark(("arranque_historia" + sufijo).c_str(),
                                     [=](benchmark::State& s) { medir_tiempo(s, hijo_larga, "inicio"); }),
        benchmark::RegisterBenchmark(("arranque_historia_Piso" + sufijo).c_str(),
                                     [=](benchmark::State& s) { medir_tiempo(s, hijo_larga, "vacio"); }),
    };
    for (auto* b : tiempos) {
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        b->Iterations(modo_pequeno() ? 1 : 10);
    }

    std::vector<benchmark::internal::Benchmark*> memorias = {
        benchmark::RegisterBenchmark("memoria_admin_busqueda_total",
                                     [=](benchmark::State& s) { medir_memoria(s, hijo_catalogo, "memoria_admin"); }),
        benchmark::RegisterBenchmark("memoria_admin_busqueda_total_Piso",
                                     [=](benchmark::State& s) { medir_memoria(s, hijo_catalogo, "memoria_vacia"); }),
        benchmark::RegisterBenchmark("memoria_pantalla_pedidos",
                                     [=](benchmark::State& s) { medir_memoria(s, hijo_catalogo, "memoria_usuario"); }),
        benchmark::RegisterBenchmark("memoria_pantalla_pedidos_Piso",
                                     [=](benchmark::State& s) { medir_memoria(s, hijo_catalogo, "memoria_vacia"); }),
    };
    for (auto* b : memorias) b->Iterations(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);  // tells obtener_base_path where this program is
    // A preparation or measurement that fails ends the run with its reason,
    // not with an abort.
    try {
        registrar_todo();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_arranque: %s\n", e.what());
        return 1;
    }
    return 0;
}
