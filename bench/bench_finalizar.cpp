// Finalising a 30-line table order on a file of 100,000 products: the sale's
// statements through the grouped query routine, and the same plus the
// ticket. Their floors run the same statements bare, in one transaction on a
// connection kept open (the ticket's own floor, bare libharu, is in
// bench_documentos). The last run drops the index on product names to show
// what the counters' updates cost without it. With CAFETERIA_PG the same
// catalogue is generated on that server too, and the sale and the sale with
// its ticket are measured there ("_servidor" rows, their floors on a server
// connection kept open), and the sale once more through the PgBouncer that
// CAFETERIA_PG_POOLER names ("_pgbouncer" rows). One more pair times the same sale while another
// terminal keeps sending a comanda to a kitchen printer that took the
// connection and never answers: its floor is the plain sale in the same run,
// both by the clock, since waiting costs no processor time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QHostAddress>
#include <QTcpServer>

#include "comun/catalogo.h"
#include "comun/servidor.h"
#include "comun/tamano.h"
#include "core/documentos/documento_pedido.h"
#include "store/consulta.h"
#include "store/impresion/comandas_datos.h"
#include "store/venta/venta_datos.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

constexpr int LINEAS = 30;

const char* const SQL_NOMBRES = "SELECT nombre, precio FROM productos WHERE id % 31 = 7 ORDER BY id LIMIT ?";
const char* const SQL_MESA =
    "INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('5', 0, 0, 'Patio', 'ocupada')";
const char* const SQL_MESA_COLGADA =
    "INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('7', 0, 0, 'Patio', 'ocupada')";
const char* const SQL_LINEA_COLGADA = "INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('7', 'Tostado', 3.5)";
const char* const SQL_DESTINO_COLGADA =
    "INSERT INTO destinos_lineas (linea_id, destino) SELECT id, 'Cocina' FROM pedidos_mesa WHERE mesa = '7'";
const char* const SQL_SIN_INDICE = "DROP INDEX idx_productos_nombre";
const char* const SQL_CON_INDICE = "CREATE INDEX IF NOT EXISTS idx_productos_nombre ON productos (nombre)";

const int PRODUCTOS = tamano(100000, 1000);

std::vector<LineaPedido> lineas(const Rutas& rutas)
{
    std::vector<LineaPedido> pedido;
    Conexion c(rutas.DB_PATH);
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
    DatosDocumento d{false, "Mesa 5", {}, 10, "Sin sal", std::string("Tarjeta"), false, std::nullopt};
    for (const LineaPedido& l : pedido) d.lineas.push_back({l.name, l.price});
    return d;
}

void comprobar(benchmark::State& state, const Resultado& r)
{
    if (!r.ok) state.SkipWithError(r.error.c_str());
}

// The bare statements in one transaction. A server's floor leaves out the
// writers' advisory lock: that turn-taking is the program's own, as is the
// write lock that BEGIN IMMEDIATE takes on a file.
void registrar_piso(Conexion& conexion, const std::vector<Paso>& pasos)
{
    conexion.ejecutar(conexion.es_postgresql() ? "BEGIN" : "BEGIN IMMEDIATE");
    for (const Paso& p : pasos) conexion.ejecutar(p.sql, p.params);
    conexion.ejecutar("COMMIT");
}

void BM_venta(benchmark::State& state, const Rutas& rutas)
{
    const Venta venta = venta_de(lineas(rutas));
    for (auto _ : state) comprobar(state, registrar_venta(rutas.DB_PATH, venta));
}

void BM_venta_Piso(benchmark::State& state, const Rutas& rutas)
{
    const std::vector<Paso> pasos = pasos_de_venta(venta_de(lineas(rutas)));
    Conexion conexion(rutas.DB_PATH);
    for (auto _ : state) registrar_piso(conexion, pasos);
}

void BM_venta_y_ticket(benchmark::State& state, const Rutas& rutas)
{
    const auto pedido = lineas(rutas);
    const Venta venta = venta_de(pedido);
    const DatosDocumento ticket = ticket_de(pedido);
    const RelojSistema reloj;
    for (auto _ : state) {
        comprobar(state, registrar_venta(rutas.DB_PATH, venta));
        benchmark::DoNotOptimize(escribir_documento_pedido(rutas, ticket, reloj.ahora()));
    }
}

void BM_venta_y_ticket_Piso(benchmark::State& state, const Rutas& rutas)
{
    const auto pedido = lineas(rutas);
    const std::vector<Paso> pasos = pasos_de_venta(venta_de(pedido));
    const DatosDocumento ticket = ticket_de(pedido);
    const RelojSistema reloj;
    Conexion conexion(rutas.DB_PATH);
    for (auto _ : state) {
        registrar_piso(conexion, pasos);
        benchmark::DoNotOptimize(escribir_documento_pedido(rutas, ticket, reloj.ahora()));
    }
}

// Another terminal sending table 7's comanda, again and again, to a kitchen
// printer that accepted the connection and then hung: each send waits out
// the printer's limit and fails, as with a real one, and starts over.
class EnvioColgado {
public:
    explicit EnvioColgado(const Rutas& rutas)
    {
        impresora_.listen(QHostAddress::LocalHost, 0);
        hilo_ = std::thread([this, db_path = rutas.DB_PATH, puerto = impresora_.serverPort()] {
            const EnvioImpresora envio{1000, 2000, true};
            const OrigenComanda origen{std::string("7"), "", "mozo", {}};
            // More than the system holds for a reader that never reads, so
            // each send waits out its limit and fails, and the comanda is
            // kept for the next pass.
            const std::string atascada(std::size_t{16} << 20, 'x');
            while (!parar_)
                enviar_pendientes_mesa(db_path, origen, [&](const Comanda&) {
                    return enviar_por_tcp("127.0.0.1", puerto, atascada, envio);
                });
        });
    }
    ~EnvioColgado()
    {
        parar_ = true;
        hilo_.join();
    }
    EnvioColgado(const EnvioColgado&) = delete;
    EnvioColgado& operator=(const EnvioColgado&) = delete;

private:
    // Never read from: the system completes the connections on its own and
    // keeps the bytes, which is all a hung printer does.
    QTcpServer impresora_;
    std::atomic<bool> parar_ = false;
    std::thread hilo_;
};

void BM_venta_impresora_colgada(benchmark::State& state, const Rutas& rutas)
{
    const Venta venta = venta_de(lineas(rutas));
    const EnvioColgado otra_terminal(rutas);
    for (auto _ : state) comprobar(state, registrar_venta(rutas.DB_PATH, venta));
}

void BM_venta_sin_indice(benchmark::State& state, const Rutas& rutas)
{
    const Venta venta = venta_de(lineas(rutas));
    Conexion(rutas.DB_PATH).ejecutar(SQL_SIN_INDICE);
    for (auto _ : state) comprobar(state, registrar_venta(rutas.DB_PATH, venta));
    Conexion(rutas.DB_PATH).ejecutar(SQL_CON_INDICE);
}

// The table the sale is for, and the measurements; the run without the
// index is the file's alone.
void registrar(const CatalogoGenerado& catalogo)
{
    const Rutas& rutas = catalogo.rutas();
    for (const char* sql : {SQL_MESA, SQL_MESA_COLGADA, SQL_LINEA_COLGADA, SQL_DESTINO_COLGADA})
        Conexion(rutas.DB_PATH).ejecutar(sql);
    registrar_medida("BM_venta", "_Piso", BM_venta_Piso, rutas);
    registrar_medida("BM_venta", "", BM_venta, rutas);
    registrar_medida("BM_venta_y_ticket", "_Piso", BM_venta_y_ticket_Piso, rutas);
    registrar_medida("BM_venta_y_ticket", "", BM_venta_y_ticket, rutas);
    registrar_medida("BM_venta_impresora_colgada", "_Piso", BM_venta, rutas)->UseRealTime();
    registrar_medida("BM_venta_impresora_colgada", "", BM_venta_impresora_colgada, rutas)->UseRealTime();
    if (!es_postgresql(rutas.DB_PATH)) registrar_medida("BM_venta_sin_indice", "", BM_venta_sin_indice, rutas);
    if (const Rutas* pooler = catalogo.por_pooler()) {
        registrar_medida("BM_venta", "_Piso", BM_venta_Piso, *pooler);
        registrar_medida("BM_venta", "", BM_venta, *pooler);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Alive until the measurements are over.
    const auto catalogos = catalogos_generados(PRODUCTOS);
    for (const auto& catalogo : catalogos) registrar(*catalogo);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
