// Finalising a 30-line table order on a file of 100,000 products: the sale's
// statements through the grouped query routine, and the same plus the
// ticket. Their floors run the same statements bare, in one transaction on a
// connection kept open (the ticket's own floor, bare libharu, is in
// bench_documentos). The last run drops the index on product names to show
// what the counters' updates cost without it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comun/catalogo.h"
#include "comun/tamano.h"
#include "core/documento_pedido.h"
#include "store/store.h"
#include "store/venta_datos.h"

namespace {

constexpr int LINEAS = 30;

const char* const SQL_NOMBRES = "SELECT nombre, precio FROM productos WHERE id % 31 = 7 ORDER BY id LIMIT ?";
const char* const SQL_MESA =
    "INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('5', 0, 0, 'Patio', 'ocupada')";
const char* const SQL_SIN_INDICE = "DROP INDEX idx_productos_nombre";
const char* const SQL_CON_INDICE = "CREATE INDEX IF NOT EXISTS idx_productos_nombre ON productos (nombre)";

CatalogoGenerado& catalogo()
{
    static CatalogoGenerado c(tamano(100000, 1000));
    return c;
}

std::vector<LineaPedido> lineas()
{
    std::vector<LineaPedido> pedido;
    Conexion c(catalogo().rutas().DB_PATH);
    for (const Fila& f : c.ejecutar(SQL_NOMBRES, {static_cast<long long>(LINEAS)}))
        // Unlocked: a table sale checks its locked lines against the stored
        // ones, which every run deletes. The statements are the same.
        pedido.push_back({texto(f[0]), real(f[1]), false});
    return pedido;
}

Venta venta_de(const std::vector<LineaPedido>& pedido)
{
    return armar_venta(pedido, 10, "Tarjeta", RelojSistema().ahora(), std::string("5"));
}

DatosDocumento ticket_de(const std::vector<LineaPedido>& pedido)
{
    DatosDocumento d{false, "Mesa 5", {}, 10, "Sin sal", std::string("Tarjeta")};
    for (const LineaPedido& l : pedido) d.lineas.push_back({l.name, l.price});
    return d;
}

void comprobar(benchmark::State& state, const Resultado& r)
{
    if (!r.ok) state.SkipWithError(r.error.c_str());
}

void registrar_piso(Conexion& conexion, const std::vector<Paso>& pasos)
{
    Transaccion t(conexion);
    for (const Paso& p : pasos) conexion.ejecutar(p.sql, p.params);
    t.confirmar();
}

void BM_venta(benchmark::State& state)
{
    const Venta venta = venta_de(lineas());
    for (auto _ : state) comprobar(state, registrar_venta(catalogo().rutas().DB_PATH, venta));
}

void BM_venta_Piso(benchmark::State& state)
{
    const std::vector<Paso> pasos = pasos_de_venta(venta_de(lineas()));
    Conexion conexion(catalogo().rutas().DB_PATH);
    for (auto _ : state) registrar_piso(conexion, pasos);
}

void BM_venta_y_ticket(benchmark::State& state)
{
    const auto pedido = lineas();
    const Venta venta = venta_de(pedido);
    const DatosDocumento ticket = ticket_de(pedido);
    const RelojSistema reloj;
    for (auto _ : state) {
        comprobar(state, registrar_venta(catalogo().rutas().DB_PATH, venta));
        benchmark::DoNotOptimize(escribir_documento_pedido(catalogo().rutas(), ticket, reloj.ahora()));
    }
}

void BM_venta_y_ticket_Piso(benchmark::State& state)
{
    const auto pedido = lineas();
    const std::vector<Paso> pasos = pasos_de_venta(venta_de(pedido));
    const DatosDocumento ticket = ticket_de(pedido);
    const RelojSistema reloj;
    Conexion conexion(catalogo().rutas().DB_PATH);
    for (auto _ : state) {
        registrar_piso(conexion, pasos);
        benchmark::DoNotOptimize(escribir_documento_pedido(catalogo().rutas(), ticket, reloj.ahora()));
    }
}

void BM_venta_sin_indice(benchmark::State& state)
{
    const Venta venta = venta_de(lineas());
    Conexion(catalogo().rutas().DB_PATH).ejecutar(SQL_SIN_INDICE);
    for (auto _ : state) comprobar(state, registrar_venta(catalogo().rutas().DB_PATH, venta));
    Conexion(catalogo().rutas().DB_PATH).ejecutar(SQL_CON_INDICE);
}

BENCHMARK(BM_venta_Piso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_venta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_venta_y_ticket_Piso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_venta_y_ticket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_venta_sin_indice)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Conexion(catalogo().rutas().DB_PATH).ejecutar(SQL_MESA);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
