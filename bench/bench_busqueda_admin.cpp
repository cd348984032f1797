// The administration window's search over 100,000 products: from the key
// release in the search field to the list's first screenful painted,
// against the bare paged statement for that screenful on the same file and
// the index lookup alone. With CAFETERIA_PG the same catalogue is generated
// on that server too and the window, the routine and the bare statement
// (through libpq alone) are measured there ("_servidor" rows); its trigram
// index serves the bare statement, so it has no lookup of its own to time.

#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "comun/catalogo.h"
#include "comun/entorno_callado.h"
#include "comun/servidor.h"
#include "comun/tamano.h"
#include "store/catalogo/busqueda_productos.h"
#include "store/motor/postgresql.h"
#include "ui/admin.h"
#include "ui/catalogo/lista_productos.h"
#include "ui/comun/tema.h"

namespace {

const int PRODUCTOS = tamano(100000, 1000);

// "%" matches every name, and the index cannot serve it; "caf" is a common
// word; "zzz" matches nothing, so without the index every row is read.
const char* const BUSCADOS[] = {"%", "caf", "zzz"};
constexpr int ULTIMO = static_cast<int>(std::size(BUSCADOS)) - 1;
constexpr long long PAGINA = FILAS_POR_PAGINA;
const double MINIMO = modo_pequeno() ? 0.001 : 2.0;  // seconds per figure

void rotular(benchmark::State& estado) { estado.SetLabel(BUSCADOS[estado.range(0)]); }

// On a connection already open: prepare, bind, step over the first page
// reading its four columns, finalise.
long long primera_pagina_archivo(benchmark::State& estado, Conexion& c, const char* sql, const Parametros& params)
{
    long long filas = 0;
    for (auto _ : estado) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c.crudo(), sql, -1, &s, nullptr);
        for (int i = 0; i < static_cast<int>(params.size()); ++i) {
            if (const auto* t = std::get_if<std::string>(&params[i]))
                sqlite3_bind_text(s, i + 1, t->c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, i + 1, std::get<long long>(params[i]));
        }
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
    return filas;
}

// The same on a server connection: the statement sent with its values as
// text, the whole page read back, its four columns read.
long long primera_pagina_servidor(benchmark::State& estado, Conexion& c, const char* sql, const Parametros& params)
{
    const std::string texto_sql = marcadores_numerados(sql).sql;
    std::vector<std::string> textos;
    textos.reserve(params.size());
    for (const Valor& v : params) textos.push_back(texto_para_servidor(v));
    std::vector<const char*> valores;
    valores.reserve(textos.size());
    for (const std::string& t : textos) valores.push_back(t.c_str());
    long long filas = 0;
    for (auto _ : estado) {
        PGresult* r = PQexecParams(c.servidor(), texto_sql.c_str(), static_cast<int>(valores.size()), nullptr,
                                   valores.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) estado.SkipWithError(PQresultErrorMessage(r));
        filas = PQntuples(r);
        for (int f = 0; f < filas; ++f)
            for (int col = 0; col < 4; ++col) benchmark::DoNotOptimize(PQgetvalue(r, f, col));
        PQclear(r);
    }
    return filas;
}

void primera_pagina(benchmark::State& estado, const Rutas& rutas, const char* sql, const Parametros& params)
{
    Conexion c(rutas.DB_PATH);
    const long long filas = c.es_postgresql() ? primera_pagina_servidor(estado, c, sql, params)
                                              : primera_pagina_archivo(estado, c, sql, params);
    estado.counters["filas"] = static_cast<double>(filas);
    rotular(estado);
}

void BM_busqueda_admin_Piso(benchmark::State& estado, const Rutas& rutas)
{
    const std::string texto = BUSCADOS[estado.range(0)];
    primera_pagina(estado, rutas, SQL_BUSCAR_PRODUCTOS_ADMIN, {patron_busqueda(texto), 0LL, PAGINA});
}

void BM_busqueda_admin_indice(benchmark::State& estado, const Rutas& rutas)
{
    const std::string texto = BUSCADOS[estado.range(0)];
    // The trigrams chosen once, outside the loop: the lookup alone.
    Conexion c(rutas.DB_PATH);
    primera_pagina(estado, rutas, SQL_BUSCAR_PRODUCTOS_ADMIN_INDICE,
                   {consulta_trigramas_raros(c, texto), 0LL, patron_busqueda(texto), PAGINA});
}

// The search routine alone (open, run, read the page into values, close):
// what the window's search costs before the list gets the rows.
void BM_busqueda_admin_rutina(benchmark::State& estado, const Rutas& rutas)
{
    const std::string& ruta = rutas.DB_PATH;
    const std::string texto = BUSCADOS[estado.range(0)];
    for (auto _ : estado) benchmark::DoNotOptimize(buscar_productos_admin(ruta, texto, 0, FILAS_POR_PAGINA, "Error: "));
    rotular(estado);
}

// Key release in the shown window until the list is laid out and painted.
void BM_busqueda_admin(benchmark::State& estado, const Rutas& rutas)
{
    EntornoCallado entorno(rutas);
    AdminWindow ventana(entorno.entorno);
    ventana.show();
    QApplication::processEvents();
    auto* lista = ventana.findChild<QAbstractItemView*>("lista_productos");
    const char* buscado = BUSCADOS[estado.range(0)];
    ventana.search_entry->setText(buscado);
    for (auto _ : estado) {
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
        QApplication::sendEvent(ventana.search_entry, &suelta);
        QApplication::processEvents();
    }
    // "zzz" shows nothing; the others a first page with more to read.
    const bool vacia = std::string(buscado) == "zzz";
    if (lista->model()->rowCount() != (vacia ? 0 : FILAS_POR_PAGINA) || lista->model()->canFetchMore({}) == vacia)
        estado.SkipWithError("la búsqueda no mostró lo esperado");
    estado.counters["filas"] = lista->model()->rowCount();
    rotular(estado);
}

// The index lookup is the file's alone.
void registrar(const CatalogoGenerado& catalogo)
{
    const Rutas& rutas = catalogo.rutas();
    const auto una = [&](const char* operacion, const char* piso, Medida medida, int primero) {
        registrar_medida(operacion, piso, medida, rutas)
            ->DenseRange(primero, ULTIMO)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(MINIMO);
    };
    una("BM_busqueda_admin", "_Piso", BM_busqueda_admin_Piso, 0);
    if (!es_postgresql(rutas.DB_PATH)) una("BM_busqueda_admin_indice", "", BM_busqueda_admin_indice, 1);
    una("BM_busqueda_admin_rutina", "", BM_busqueda_admin_rutina, 0);
    una("BM_busqueda_admin", "", BM_busqueda_admin, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    aplicar_tema_oscuro(app);  // rows and buttons drawn as in the program
    benchmark::Initialize(&argc, argv);
    // Alive until the measurements are over.
    const auto catalogos = catalogos_generados(PRODUCTOS);
    for (const auto& catalogo : catalogos) registrar(*catalogo);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
