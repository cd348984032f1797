// The order screen's search over 100,000 products: from the key release in
// the search field to the product grid filled and laid out, against the bare
// statement on the same file in the same run, the index lookup alone on the
// same connection, and the search routine, which adds opening and closing
// the file on every call. With CAFETERIA_PG the same catalogue is generated
// on that server too and the window, the routine and the bare statement are
// measured there ("_servidor" rows); a server has no index lookup of its
// own to time apart, its trigram index serves the bare statement. With
// CAFETERIA_PG_POOLER too, the window and its floor are measured once more
// on that database through PgBouncer ("_pgbouncer" rows).

#include <iterator>
#include <memory>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include "comun/catalogo.h"
#include "comun/entorno_callado.h"
#include "comun/servidor.h"
#include "comun/tamano.h"
#include "store/catalogo/busqueda_productos.h"
#include "store/motor/conexion.h"
#include "ui/comun/tema.h"
#include "ui/usuario.h"

namespace {

const int PRODUCTOS = tamano(100000, 1000);

// A common word (20 matches found early), a rarer phrase, a text that
// matches nothing and so reads every row without the index, and a text too
// short for the index.
const char* const TERMINOS[] = {"caf", "jamón y queso grande 9", "zzz", "XL"};
constexpr int CON_INDICE = 2;  // the last term the index serves

void rotular(benchmark::State& state) { state.SetLabel(TERMINOS[state.range(0)]); }

void BM_busqueda_pedido_Piso(benchmark::State& state, const Rutas& rutas)
{
    Conexion conexion(rutas.DB_PATH);
    const Parametros params{patron_busqueda(TERMINOS[state.range(0)])};
    for (auto _ : state) benchmark::DoNotOptimize(conexion.ejecutar(SQL_BUSCAR_PRODUCTOS, params));
    rotular(state);
}

void BM_busqueda_pedido_indice(benchmark::State& state, const Rutas& rutas)
{
    Conexion conexion(rutas.DB_PATH);
    const std::string texto = TERMINOS[state.range(0)];
    // The trigrams chosen once, outside the loop: the lookup alone.
    const Parametros params{consulta_trigramas_raros(conexion, texto), patron_busqueda(texto)};
    for (auto _ : state) benchmark::DoNotOptimize(conexion.ejecutar(SQL_BUSCAR_PRODUCTOS_INDICE, params));
    rotular(state);
}

void BM_busqueda_pedido_rutina(benchmark::State& state, const Rutas& rutas)
{
    const std::string& ruta = rutas.DB_PATH;
    const std::string texto = TERMINOS[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(buscar_productos_pedido(ruta, texto, "Error: "));
    rotular(state);
}

void BM_busqueda_pedido(benchmark::State& state, const Rutas& rutas)
{
    EntornoCallado entorno(rutas);
    UsuarioWindow ventana(entorno.entorno);
    ventana.show();
    auto* campo = ventana.findChild<QLineEdit*>("search_entry");
    auto* rejilla = ventana.findChild<QWidget*>("products_frame");
    campo->setText(TERMINOS[state.range(0)]);
    for (auto _ : state) {
        QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
        QApplication::sendEvent(campo, &soltar);
        QCoreApplication::sendPostedEvents();  // the grid's layout pass
    }
    int visibles = 0;
    for (auto* boton : rejilla->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        visibles += boton->isVisible() ? 1 : 0;
    state.counters["botones"] = visibles;
    rotular(state);
}

constexpr int ULTIMO = static_cast<int>(std::size(TERMINOS)) - 1;

// The index lookup is the file's alone; through a pooler only the window
// and its floor.
void registrar(const CatalogoGenerado& catalogo)
{
    const auto una = [](const char* operacion, const char* piso, Medida medida, int ultimo, const Rutas& rutas) {
        registrar_medida(operacion, piso, medida, rutas)->DenseRange(0, ultimo)->Unit(benchmark::kMillisecond);
    };
    const Rutas& rutas = catalogo.rutas();
    una("BM_busqueda_pedido", "_Piso", BM_busqueda_pedido_Piso, ULTIMO, rutas);
    if (!es_postgresql(rutas.DB_PATH))
        una("BM_busqueda_pedido_indice", "", BM_busqueda_pedido_indice, CON_INDICE, rutas);
    una("BM_busqueda_pedido_rutina", "", BM_busqueda_pedido_rutina, ULTIMO, rutas);
    una("BM_busqueda_pedido", "", BM_busqueda_pedido, ULTIMO, rutas);
    if (const Rutas* pooler = catalogo.por_pooler()) {
        una("BM_busqueda_pedido", "_Piso", BM_busqueda_pedido_Piso, ULTIMO, *pooler);
        una("BM_busqueda_pedido", "", BM_busqueda_pedido, ULTIMO, *pooler);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    aplicar_tema_oscuro(app);  // the grid's buttons are styled as in the program
    benchmark::Initialize(&argc, argv);
    // Alive until the measurements are over.
    const auto catalogos = catalogos_generados(PRODUCTOS);
    for (const auto& catalogo : catalogos) registrar(*catalogo);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
