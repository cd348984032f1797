// The sales reports on a ten-year history of 2,000,000 payments, each with
// its ticket and three lines (6,000,000 lines), for the last 31 days: the
// whole report, the ticket list's first page and the accountant's export,
// each next to its floor, the bare statements on a connection already open.
// The file is generated once and kept in the temporary folder.
// CAFETERIA_BENCH_PEQUENO=1 makes it small and runs everything once (for CI).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "comun/historia_pagos.h"
#include "comun/tamano.h"
#include "core/caja/exportar_ventas.h"
#include "store/caja/reporte_ventas_datos.h"
#include "store/caja/sql_cierre.h"
#include "store/venta/sql_ventas.h"

namespace {

// Each payment gets the ticket of its own number and three lines that add
// up to its amount, as a sale leaves them.
constexpr const char* SQL_TICKETS =
    "INSERT INTO ventas (numero, pago_id, cuenta, mesa, cliente, descuento, subtotal_centavos, total_centavos, "
    "metodo, fecha) SELECT id, id, 'cuenta' || (id % 4), NULL, 'Cliente', 0, CAST(round(monto * 100) AS INTEGER), "
    "CAST(round(monto * 100) AS INTEGER), tipo, fecha FROM pagos WHERE id NOT IN (SELECT pago_id FROM ventas)";
// Each ticket gets three lines. The first two take a third of its total in whole cents, and the
// third takes what is left, so the three always add up to the total: 1000 cents gives 333, 333 and
// 334. Product ids cycle over 200 values and categories over 12. The NOT EXISTS skips tickets that
// already have lines, so a second run adds no duplicates.
constexpr const char* SQL_LINEAS =
    "WITH tres(orden) AS (VALUES (1), (2), (3)) "
    "INSERT INTO ventas_lineas (numero, orden, producto_id, producto, categoria, precio_centavos, importe_centavos) "
    "SELECT v.numero, t.orden, (v.numero * 7 + t.orden) % 200, 'Producto ' || ((v.numero * 7 + t.orden) % 200), "
    "'Categoría ' || ((v.numero + t.orden) % 12), CASE t.orden WHEN 3 THEN v.total_centavos - 2 * "
    "(v.total_centavos / 3) ELSE v.total_centavos / 3 END, CASE t.orden WHEN 3 THEN v.total_centavos - 2 * "
    "(v.total_centavos / 3) ELSE v.total_centavos / 3 END FROM ventas v CROSS JOIN tres t "
    "WHERE NOT EXISTS (SELECT 1 FROM ventas_lineas l WHERE l.numero = v.numero)";

// Builds on the shared payment history and adds its tickets and lines only once. The
// "lineas_listas" folder marks that this step is done, so later runs go straight to the paths.
// Both inserts skip rows that are already there, so a run stopped after the commit but before the
// marker is made adds nothing twice when it runs again.
Rutas historia_ventas(long long pagos)
{
    const HistoriaPagos h = historia_pagos("ventas", pagos, 3650);
    const std::filesystem::path listo = std::filesystem::path(h.rutas.BASE_DIR) / "lineas_listas";
    if (!std::filesystem::exists(listo)) {
        auto c = conectar(h.rutas);
        Transaccion t(*c);
        c->ejecutar(SQL_TICKETS);
        c->ejecutar(SQL_LINEAS);
        t.confirmar();
        // Refreshes statistics on the freshly loaded tables so the planner sees millions of rows
        // before the first measurement.
        c->ejecutar("ANALYZE");
        // The marker is made only after the commit and ANALYZE, so a generation cut short is done
        // again on the next run.
        std::filesystem::create_directories(listo);
    }
    return h.rutas;
}

// Steps through every row of a statement on an open connection and hands each one to DoNotOptimize
// so the read is not dropped. This is the floor for the export's two walks over tickets and lines.
void pisar(Conexion& c, const char* sql, const Parametros& params)
{
    Sentencia s(c, sql);
    s.enlazar(params);
    s.cada_fila([](const Fila& f) { benchmark::DoNotOptimize(f); });
}

// Registers each measurement next to its _Piso floor. The measured side opens a new connection
// with conectar on every iteration. Each floor opens one Conexion before its loop and runs the
// bare statements on it. una_vez limits every registration to a single iteration.
void registrar(const Rutas& rutas, bool una_vez)
{
    // The last 31 days of the history, which ends on 2026-03-14.
    static const Periodo mes{"2026-02-12", "2026-03-14"};
    // The bound values the floors share: the period's first day and whatever fin_de_prefijo gives
    // for its last.
    const Parametros rango{mes.desde, fin_de_prefijo(mes.hasta)};
    // The registrations are collected here so the unit and iteration count are set in one place at
    // the end.
    std::vector<benchmark::internal::Benchmark*> b;
    b.push_back(benchmark::RegisterBenchmark("reporte_ventas/31_dias", [rutas](benchmark::State& s) {
        // Opening the connection is inside the loop, so its cost is part of each report's time.
        for (auto _ : s) benchmark::DoNotOptimize(leer_reporte_ventas(*conectar(rutas), mes));
    }));
    b.push_back(benchmark::RegisterBenchmark("reporte_ventas_Piso/31_dias", [rutas, rango](benchmark::State& s) {
        Conexion c(rutas.DB_PATH);
        // The whole report's floor runs its seven statements one after another on the single
        // connection.
        for (auto _ : s)
            for (const char* sql :
                 {sql_ventas::RESUMEN, sql_ventas::POR_PRODUCTO, sql_ventas::POR_CATEGORIA, sql_ventas::POR_HORA,
                  sql_ventas::POR_CUENTA, sql_ventas::POR_METODO, sql_ventas::SIN_DETALLE})
                benchmark::DoNotOptimize(c.ejecutar(sql, rango));
    }));
    b.push_back(benchmark::RegisterBenchmark("por_producto/31_dias", [rutas](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(leer_por_producto(*conectar(rutas), mes));
    }));
    b.push_back(benchmark::RegisterBenchmark("por_producto_Piso/31_dias", [rutas, rango](benchmark::State& s) {
        Conexion c(rutas.DB_PATH);
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(sql_ventas::POR_PRODUCTO, rango));
    }));
    b.push_back(benchmark::RegisterBenchmark("por_hora/31_dias", [rutas](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(leer_por_hora(*conectar(rutas), mes));
    }));
    b.push_back(benchmark::RegisterBenchmark("por_hora_Piso/31_dias", [rutas, rango](benchmark::State& s) {
        Conexion c(rutas.DB_PATH);
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(sql_ventas::POR_HORA, rango));
    }));
    b.push_back(benchmark::RegisterBenchmark("primera_pagina_tickets/31_dias", [rutas](benchmark::State& s) {
        // A first page: no position to start after, and 100 tickets.
        for (auto _ : s) benchmark::DoNotOptimize(leer_pagina_tickets(*conectar(rutas), mes, std::nullopt, 100));
    }));
    b.push_back(benchmark::RegisterBenchmark("primera_pagina_tickets_Piso/31_dias", [rutas](benchmark::State& s) {
        Conexion c(rutas.DB_PATH);
        // The parameters in the order the page statement takes them; the last, 100, matches the
        // page size the measured call asks for.
        const Parametros params{fin_de_prefijo(mes.hasta), mes.desde, mes.desde, 0LL, 100LL};
        for (auto _ : s) benchmark::DoNotOptimize(c.ejecutar(sql_ventas::PAGINA_TICKETS, params));
    }));
    b.push_back(benchmark::RegisterBenchmark("exportar_contador/31_dias", [rutas](benchmark::State& s) {
        // The folder is looked up once, outside the loop. Every iteration writes the same two file
        // names in it.
        const std::string carpeta = carpeta_reportes(rutas);
        for (auto _ : s) {
            auto c = conectar(rutas);
            escribir_csv(ruta_archivo(carpeta, "ventas.csv"), CABECERA_TICKETS, [&](const auto& agregar) {
                recorrer_tickets(*c, mes, [&](const TicketVenta& t) { agregar(campos_ticket(t)); });
            });
            escribir_csv(ruta_archivo(carpeta, "lineas.csv"), CABECERA_LINEAS, [&](const auto& agregar) {
                recorrer_lineas(*c, mes, [&](const LineaVendida& l) { agregar(campos_linea(l)); });
            });
        }
    }));
    b.push_back(benchmark::RegisterBenchmark("exportar_contador_Piso/31_dias", [rutas, rango](benchmark::State& s) {
        Conexion c(rutas.DB_PATH);
        for (auto _ : s) {
            // The floor only reads the two result sets the export walks, with no formatting and no
            // files.
            pisar(c, sql_ventas::TODOS_LOS_TICKETS, rango);
            pisar(c, sql_ventas::LINEAS_PERIODO, rango);
        }
    }));
    // Milliseconds, since each pass reads a month out of a history of millions of rows.
    for (auto* x : b) {
        x->Unit(benchmark::kMillisecond);
        if (una_vez) x->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The history must exist before registering, because every lambda captures its paths. tamano
    // chooses between the full count and the small one.
    registrar(historia_ventas(tamano(2000000, 20000)), modo_pequeno());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
