// Writing a 100-line ticket and a closing report, each next to its floor: a
// bare libharu document with the same texts at the same places, drawn
// straight from prepared data, in the same run.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <hpdf.h>

#include "core/caja/reporte_cierre.h"
#include "core/documentos/documento_pedido.h"

namespace {

// A fixed moment, so that every run writes the same texts; std::tm counts years from 1900 and
// months from zero.
std::tm momento()
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 21;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// Its clock always answers momento(), so each closing report carries the same time on every
// iteration.
class RelojQuieto : public Reloj {
public:
    std::tm ahora() const override { return momento(); }
};

// One hundred distinct lines priced 2.5, 2.6 and so on up to 12.4 (2.5 + 99 × 0.1), with accented
// text and a two-line note, so the encoding and the page breaks have work to do.
DatosDocumento ticket_de_100()
{
    DatosDocumento d;
    d.cliente = "Mesa 12";
    d.metodo_pago = "Tarjeta";
    d.descuento = 10;
    d.observacion = "Sin azúcar\nPara llevar";
    for (int i = 0; i < 100; ++i) d.lineas.push_back({"Café con leche " + std::to_string(i), 2.5 + i * 0.1});
    return d;
}

// The three amounts add up to 988908.75 (1234.5 + 987654.25 + 20), the total both report
// benchmarks pass alongside this breakdown.
const Desglose DESGLOSE = {{"Efectivo", 1234.5}, {"Tarjeta", 987654.25}, {"Transferencia", 20}};

// What the floor draws: the texts already encoded and their start points
// already found, so that only libharu's own work is timed.
struct TextoCrudo {
    // Already converted to WinAnsi, so the floor does no encoding.
    std::string bytes;
    // The start point after alignment has been applied.
    float x;
    float y;
    bool negrita;
    float tamano;
};

// One page's texts, plus its lines copied unchanged from the design.
struct PaginaCruda {
    std::vector<TextoCrudo> textos;
    std::vector<LineaColocada> lineas;
};

// Widths are measured on a scratch page of a throwaway document. A right-aligned text moves left
// by its full width and a centred one by half: a text 40 wide at x = 300 starts at 260 or 280.
std::vector<PaginaCruda> preparar(const Diseno& d)
{
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_Page medidor = HPDF_AddPage(doc);
    std::vector<PaginaCruda> paginas;
    for (const PaginaDiseno& p : d.paginas) {
        PaginaCruda cruda{{}, p.lineas};
        for (const TextoColocado& t : p.textos) {
            const bool negrita = t.letra == Letra::HelveticaNegrita;
            const std::string bytes = a_winansi(t.texto);
            HPDF_Font fuente = HPDF_GetFont(doc, negrita ? "Helvetica-Bold" : "Helvetica", "WinAnsiEncoding");
            HPDF_Page_SetFontAndSize(medidor, fuente, static_cast<float>(t.tamano));
            const double ancho = HPDF_Page_TextWidth(medidor, bytes.c_str());
            const double x = t.alineacion == Alineacion::Derecha  ? t.x - ancho
                             : t.alineacion == Alineacion::Centro ? t.x - ancho / 2
                                                                  : t.x;
            cruda.textos.push_back(
                {bytes, static_cast<float>(x), static_cast<float>(t.y), negrita, static_cast<float>(t.tamano)});
        }
        paginas.push_back(std::move(cruda));
    }
    // The fonts and the page belong to the document and end with it; only the copied bytes and
    // numbers leave.
    HPDF_Free(doc);
    return paginas;
}

void escribir_crudo(const std::vector<PaginaCruda>& paginas, float ancho, float alto, const std::string& ruta)
{
    // Both fonts are fetched once, before any page, so the loop only draws.
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_Font normal = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    HPDF_Font negrita = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    for (const PaginaCruda& p : paginas) {
        HPDF_Page pagina = HPDF_AddPage(doc);
        // The caller gives the page size in points, because the prepared pages carry none.
        HPDF_Page_SetWidth(pagina, ancho);
        HPDF_Page_SetHeight(pagina, alto);
        for (const TextoCrudo& t : p.textos) {
            HPDF_Page_SetFontAndSize(pagina, t.negrita ? negrita : normal, t.tamano);
            // Each text gets its own begin/end pair, and each line below is stroked on its own.
            HPDF_Page_BeginText(pagina);
            HPDF_Page_TextOut(pagina, t.x, t.y, t.bytes.c_str());
            HPDF_Page_EndText(pagina);
        }
        for (const LineaColocada& l : p.lineas) {
            HPDF_Page_MoveTo(pagina, static_cast<float>(l.x1), static_cast<float>(l.y1));
            HPDF_Page_LineTo(pagina, static_cast<float>(l.x2), static_cast<float>(l.y2));
            HPDF_Page_Stroke(pagina);
        }
    }
    // Every iteration overwrites the same file.
    HPDF_SaveToFile(doc, ruta.c_str());
    HPDF_Free(doc);
}

void BM_Ticket100Lineas(benchmark::State& state)
{
    // The folder and everything written in it are removed when the benchmark returns.
    QTemporaryDir dir;
    const Rutas rutas = Rutas::desde_base(dir.path().toStdString());
    const DatosDocumento datos = ticket_de_100();
    for (auto _ : state) benchmark::DoNotOptimize(escribir_documento_pedido(rutas, datos, momento()));
}
BENCHMARK(BM_Ticket100Lineas)->Unit(benchmark::kMicrosecond);

void BM_Ticket100Lineas_Piso(benchmark::State& state)
{
    QTemporaryDir dir;
    // Design and preparation happen outside the loop, so only the writing is timed.
    const std::vector<PaginaCruda> paginas = preparar(disenar_documento_pedido(ticket_de_100(), momento()));
    const std::string ruta = dir.filePath("piso.pdf").toStdString();
    for (auto _ : state) escribir_crudo(paginas, 612.0f, 792.0f, ruta);
}
BENCHMARK(BM_Ticket100Lineas_Piso)->Unit(benchmark::kMicrosecond);

void BM_ReporteCierre(benchmark::State& state)
{
    QTemporaryDir dir;
    const Rutas rutas = Rutas::desde_base(dir.path().toStdString());
    const RelojQuieto reloj;
    // Same date, total and breakdown as its floor, so both draw the same figures.
    for (auto _ : state) benchmark::DoNotOptimize(generar_pdf_cierre(rutas, reloj, "2026-03-14", 988908.75, DESGLOSE));
}
BENCHMARK(BM_ReporteCierre)->Unit(benchmark::kMicrosecond);

void BM_ReporteCierre_Piso(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::vector<PaginaCruda> paginas =
        preparar(disenar_reporte_cierre("2026-03-14", "21:05:09", 988908.75, DESGLOSE));
    const std::string ruta = dir.filePath("piso.pdf").toStdString();
    for (auto _ : state) escribir_crudo(paginas, 595.28f, 841.89f, ruta);
}
BENCHMARK(BM_ReporteCierre_Piso)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
