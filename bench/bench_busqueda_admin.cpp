// The administration window's search over 100,000 products, every one of
// them a match: from the key release in the search field to the list's
// first screenful painted, against the bare paged statement for that
// screenful on the same file.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "comun/catalogo.h"
#include "comun/entorno_callado.h"
#include "comun/tamano.h"
#include "ui/admin.h"
#include "ui/admin/lista_productos.h"
#include "store/sql_catalogo.h"
#include "ui/tema.h"

namespace {

const int PRODUCTOS = tamano(100000, 1000);

// "%" matches every name: the whole catalogue comes back.
const char* const BUSCADO = "%";

CatalogoGenerado& catalogo()
{
    static CatalogoGenerado c(PRODUCTOS);
    return c;
}

// The first page's parameters: the pattern, no id before it, one page.
Parametros primera_pagina()
{
    return {std::string("%") + BUSCADO + "%", 0LL, static_cast<long long>(FILAS_POR_PAGINA)};
}

// On a connection already open: prepare, bind, step over the first page
// reading its four columns, finalise.
void BM_busqueda_admin_Piso(benchmark::State& estado)
{
    Conexion c(catalogo().rutas().DB_PATH);
    const Parametros params = primera_pagina();
    const std::string& patron = std::get<std::string>(params[0]);
    long long filas = 0;
    for (auto _ : estado) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c.crudo(), sql_catalogo::BUSCAR_PRODUCTOS, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, patron.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, 0);
        sqlite3_bind_int64(s, 3, FILAS_POR_PAGINA);
        filas = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(s, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 3));
            ++filas;
        }
        sqlite3_finalize(s);
    }
    estado.counters["filas"] = static_cast<double>(filas);
}
BENCHMARK(BM_busqueda_admin_Piso)->Unit(benchmark::kMicrosecond)->MinTime(modo_pequeno() ? 0.001 : 2.0);

// The query routine alone (open, run, read the page into values, close):
// what the window's search costs before the list gets the rows.
void BM_busqueda_admin_rutina(benchmark::State& estado)
{
    const std::string& ruta = catalogo().rutas().DB_PATH;
    const Parametros params = primera_pagina();
    for (auto _ : estado)
        benchmark::DoNotOptimize(ejecutar_consulta(ruta, sql_catalogo::BUSCAR_PRODUCTOS, params, "Error de base de datos: "));
}
BENCHMARK(BM_busqueda_admin_rutina)->Unit(benchmark::kMicrosecond)->MinTime(modo_pequeno() ? 0.001 : 2.0);

// Key release in the shown window until the list is laid out and painted.
void BM_busqueda_admin(benchmark::State& estado)
{
    EntornoCallado entorno(catalogo().rutas());
    AdminWindow ventana(entorno.entorno);
    ventana.show();
    QApplication::processEvents();
    auto* lista = ventana.findChild<QAbstractItemView*>("lista_productos");
    ventana.search_entry->setText(BUSCADO);
    for (auto _ : estado) {
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Percent, Qt::NoModifier, BUSCADO);
        QApplication::sendEvent(ventana.search_entry, &suelta);
        QApplication::processEvents();
    }
    if (lista->model()->rowCount() != FILAS_POR_PAGINA || !lista->model()->canFetchMore({}))
        estado.SkipWithError("la búsqueda no mostró la primera página con más por leer");
    estado.counters["filas"] = lista->model()->rowCount();
}
BENCHMARK(BM_busqueda_admin)->Unit(benchmark::kMicrosecond)->MinTime(modo_pequeno() ? 0.001 : 2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    aplicar_tema_oscuro(app);  // rows and buttons drawn as in the program
    benchmark::Initialize(&argc, argv);
    catalogo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
