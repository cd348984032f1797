// The order screen's search over 100,000 products: from the key release in
// the search field to the product grid filled and laid out, against the bare
// statement on the same file in the same run, the index lookup alone on the
// same connection, and the search routine, which adds opening and closing
// the file on every call.

#include <iterator>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include "comun/catalogo.h"
#include "comun/entorno_callado.h"
#include "comun/tamano.h"
#include "store/busqueda_productos.h"
#include "store/store.h"
#include "ui/tema.h"
#include "ui/usuario.h"

namespace {

const int PRODUCTOS = tamano(100000, 1000);

// A common word (20 matches found early), a rarer phrase, a text that
// matches nothing and so reads every row without the index, and a text too
// short for the index.
const char* const TERMINOS[] = {"caf", "jamón y queso grande 9", "zzz", "XL"};
constexpr int CON_INDICE = 2;  // the last term the index serves

CatalogoGenerado& catalogo()
{
    static CatalogoGenerado c(PRODUCTOS);
    return c;
}

void rotular(benchmark::State& state) { state.SetLabel(TERMINOS[state.range(0)]); }

void BM_busqueda_pedido_Piso(benchmark::State& state)
{
    Conexion conexion(catalogo().rutas().DB_PATH);
    const Parametros params{patron_busqueda(TERMINOS[state.range(0)])};
    for (auto _ : state) benchmark::DoNotOptimize(conexion.ejecutar(SQL_BUSCAR_PRODUCTOS, params));
    rotular(state);
}

void BM_busqueda_pedido_indice(benchmark::State& state)
{
    Conexion conexion(catalogo().rutas().DB_PATH);
    const std::string texto = TERMINOS[state.range(0)];
    // The trigrams chosen once, outside the loop: the lookup alone.
    const Parametros params{consulta_trigramas_raros(conexion, texto), patron_busqueda(texto)};
    for (auto _ : state) benchmark::DoNotOptimize(conexion.ejecutar(SQL_BUSCAR_PRODUCTOS_INDICE, params));
    rotular(state);
}

void BM_busqueda_pedido_rutina(benchmark::State& state)
{
    const std::string& ruta = catalogo().rutas().DB_PATH;
    const std::string texto = TERMINOS[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(buscar_productos_pedido(ruta, texto, "Error: "));
    rotular(state);
}

void BM_busqueda_pedido(benchmark::State& state)
{
    EntornoCallado entorno(catalogo().rutas());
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
BENCHMARK(BM_busqueda_pedido_Piso)->DenseRange(0, ULTIMO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_busqueda_pedido_indice)->DenseRange(0, CON_INDICE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_busqueda_pedido_rutina)->DenseRange(0, ULTIMO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_busqueda_pedido)->DenseRange(0, ULTIMO)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    aplicar_tema_oscuro(app);  // the grid's buttons are styled as in the program
    benchmark::Initialize(&argc, argv);
    catalogo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
