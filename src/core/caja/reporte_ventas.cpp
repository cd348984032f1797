/*
 * Computes the sales report's derived figures, groups the payments without detail by day and
 * method, checks periods, and lays out the report on A4 pages. Hoja holds the current height y and
 * appends pages to the Diseno. Every section reserves its room through it first and moves y down
 * afterwards. disenar_reporte_ventas fills the pages in a fixed order: the summary, the two
 * charts, then the tables.
 */
#include "core/caja/reporte_ventas.h"

#include <algorithm>
#include <stdexcept>

#include <QDate>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "core/venta/detalle_venta.h"

namespace {

constexpr long long DIAS_MAXIMOS = 366;

QDate dia(const std::string& texto) { return QDate::fromString(QString::fromStdString(texto), Qt::ISODate); }

// Places texts top-down and starts a new page when the next one would fall
// below the margin.
class Hoja {
public:
    // The Diseno passed in gets its first page here, which is why disenar_reporte_ventas starts
    // with none.
    explicit Hoja(Diseno& d) : d_(d) { d_.paginas.emplace_back(); }

    double y = ARRIBA;

    void poner(std::string texto, double x, Letra letra, double tamano, Alineacion a = Alineacion::Izquierda)
    {
        d_.paginas.back().textos.push_back({std::move(texto), x, y, letra, tamano, a});
    }
    void linea(double x1, double y1, double x2, double y2) { d_.paginas.back().lineas.push_back({x1, y1, x2, y2}); }
    // Room for `alto` points below y, or a new page.
    void reservar(double alto)
    {
        // With y at 70, reservar(16) leaves 54, below ABAJO's 60, so a new page starts and y goes
        // back to 800.
        if (y - alto >= ABAJO) return;
        d_.paginas.emplace_back();
        y = ARRIBA;
    }
    void renglon(const std::string& izquierda, const std::string& centro, const std::string& derecha)
    {
        reservar(16);
        poner(izquierda, 60, Letra::Helvetica, 10);
        // The middle column is right-aligned at 400 and the right one at 530. An empty middle text
        // is not placed.
        if (!centro.empty()) poner(centro, 400, Letra::Helvetica, 10, Alineacion::Derecha);
        poner(derecha, 530, Letra::Helvetica, 10, Alineacion::Derecha);
        y -= 15;
    }
    void titulo(const std::string& texto)
    {
        reservar(40);
        y -= 10;
        poner(texto, 50, Letra::HelveticaNegrita, 12);
        y -= 18;
    }

    static constexpr double ARRIBA = 800;
    static constexpr double ABAJO = 60;

private:
    Diseno& d_;
};

// A bar as 1-point strokes side by side: the PDF writer draws lines only.
void barra(Hoja& h, double x, double ancho, double base, double alto)
{
    // With ancho 14 this draws 14 strokes, for dx 0 to 13.
    for (double dx = 0; dx < ancho; dx += 1.0) h.linea(x + dx, base, x + dx, base + alto);
}

void grafico_horas(Hoja& h, const ReporteVentas& r)
{
    h.titulo("VENTAS POR HORA");
    constexpr double ALTO = 120;
    h.reservar(ALTO + 30);
    const double base = h.y - ALTO;
    long long maximo = 0;
    for (const HoraVentas& v : r.por_hora) maximo = std::max(maximo, v.centavos);
    h.linea(60, base, 540, base);
    for (std::size_t i = 0; i < r.por_hora.size(); ++i) {
        const double x = 62 + 20.0 * static_cast<double>(i);
        if (maximo > 0 && r.por_hora[i].centavos > 0)
            barra(h, x, 14, base, ALTO * static_cast<double>(r.por_hora[i].centavos) / static_cast<double>(maximo));
        if (i % 3 == 0) {
            // Labels go 12 points under the axis at 00, 03, …, 21. y is moved for each label and
            // put back afterwards, so the chart's layout is unchanged.
            const double y = h.y;
            h.y = base - 12;
            h.poner((i < 10 ? "0" : "") + std::to_string(i), x, Letra::Helvetica, 8);
            h.y = y;
        }
    }
    h.y = base - 26;
}

void grafico_productos(Hoja& h, const ReporteVentas& r)
{
    h.titulo("LOS DIEZ PRODUCTOS MÁS VENDIDOS");
    // por_producto is taken as ordered by amount, so its first ten are the most sold. The longest
    // bar is 250 points wide.
    const std::size_t cuantos = std::min<std::size_t>(10, r.por_producto.size());
    long long maximo = 0;
    for (std::size_t i = 0; i < cuantos; ++i) maximo = std::max(maximo, r.por_producto[i].centavos);
    for (std::size_t i = 0; i < cuantos; ++i) {
        const FilaTotal& p = r.por_producto[i];
        h.reservar(16);
        h.poner(p.nombre, 60, Letra::Helvetica, 9);
        // A negative amount draws no bar. With a maximum of 50000, a product of 20000 gets a
        // 100-point bar.
        const double largo = maximo > 0 ? 250.0 * static_cast<double>(std::max(0LL, p.centavos)) / maximo : 0;
        // Nine horizontal strokes, from y−1 up to y+7, make a bar level with the name's 9-point
        // text.
        for (double dy = 0; dy < 9; dy += 1.0) h.linea(200, h.y + dy - 1, 200 + largo, h.y + dy - 1);
        h.poner(pesos(p.centavos), 540, Letra::Helvetica, 9, Alineacion::Derecha);
        h.y -= 15;
    }
}

void tabla(Hoja& h, const std::string& titulo, const std::vector<FilaTotal>& filas, bool categorias = false)
{
    h.titulo(titulo);
    for (const FilaTotal& f : filas)
        h.renglon(categorias ? nombre_categoria(f.nombre) : f.nombre, std::to_string(f.cantidad), pesos(f.centavos));
}

}  // namespace

std::optional<long long> ReporteVentas::ticket_promedio() const
{
    if (tickets <= 0) return std::nullopt;
    // Halves away from zero, as every amount of the program, without
    // doubling the total (which could pass the largest integer).
    const long long cociente = total_centavos / tickets;
    // Example: 1001 over 2 gives 500 remainder 1, and 1 is not below 2−1, so the result is 501;
    // −1001 gives −501. 1000 over 3 gives remainder 1, which is below 2, so the result is 333.
    const long long resto = total_centavos % tickets;
    const long long magnitud = resto < 0 ? -resto : resto;
    if (magnitud < tickets - magnitud) return cociente;
    return cociente + (total_centavos < 0 ? -1 : 1);
}

long long ReporteVentas::sin_detalle_centavos() const
{
    long long suma = 0;
    for (const DiaSinDetalle& d : sin_detalle) suma = sumar_centavos(suma, d.centavos);
    return suma;
}

long long ReporteVentas::total_general() const { return sumar_centavos(total_centavos, sin_detalle_centavos()); }

void sumar_pago_sin_detalle(std::vector<DiaSinDetalle>& dias, const std::string& dia, const std::string& metodo,
                            double monto)
{
    const std::optional<long long> centavos = centavos_mostrados(monto);
    // centavos_mostrados yields nothing for an amount it cannot count, and that becomes this
    // Spanish overflow error.
    if (!centavos) throw std::overflow_error("Un pago del " + dia + " es demasiado grande para contarlo.");
    // Only the last day and, within it, the last method are compared. The ordered input is
    // therefore what keeps one entry per day and per method. A new entry starts at zero before
    // this payment is added.
    if (dias.empty() || dias.back().dia != dia) dias.push_back({dia, 0, 0, {}});
    DiaSinDetalle& d = dias.back();
    if (d.por_metodo.empty() || d.por_metodo.back().nombre != metodo) d.por_metodo.push_back({metodo, 0, 0});
    ++d.pagos;
    d.centavos = sumar_centavos(d.centavos, *centavos);
    ++d.por_metodo.back().cantidad;
    d.por_metodo.back().centavos = sumar_centavos(d.por_metodo.back().centavos, *centavos);
}

void precios_de_cuota(std::vector<LineaVendida>& lineas, long long subtotal_centavos)
{
    // The lines are all one ticket's, so the first line's cuotas decides for the whole list; zero
    // leaves every price as it was.
    if (lineas.empty() || lineas.front().cuotas == 0) return;
    std::vector<long long> precios;
    precios.reserve(lineas.size());
    for (const LineaVendida& l : lineas) precios.push_back(l.precio_centavos);
    const std::vector<long long> partes = repartir_total(precios, subtotal_centavos);
    for (std::size_t i = 0; i < lineas.size(); ++i) lineas[i].precio_centavos = partes[i];
}

std::string marca_cuota(const LineaVendida& l)
{
    if (l.cuotas == 0) return {};
    return "cuota " + std::to_string(l.cuota) + " de " + std::to_string(l.cuotas);
}

FilaTotal ReporteVentas::total_anulaciones() const
{
    FilaTotal t{"Anulaciones", 0, 0};
    for (const FilaTotal& a : anulaciones) {
        t.cantidad += a.cantidad;
        t.centavos = sumar_centavos(t.centavos, a.centavos);
    }
    return t;
}

std::string texto_cierre_z(const CierreZ& z)
{
    std::string t = "Cierre Z N° " + std::to_string(z.numero) + " — ";
    // Missing either end, not just both, gives the text without a range.
    if (!z.primer_ticket || !z.ultimo_ticket) return t + "sin tickets numerados";
    return t + "Tickets " + std::to_string(*z.primer_ticket) + " a " + std::to_string(*z.ultimo_ticket);
}

std::optional<std::string> periodo_invalido(const Periodo& p)
{
    const QDate desde = dia(p.desde);
    const QDate hasta = dia(p.hasta);
    // The format is checked before the order, so a malformed Hasta reports the format even when
    // Desde is valid.
    if (!desde.isValid() || !hasta.isValid()) return "Las fechas deben tener la forma AAAA-MM-DD.";
    if (hasta < desde) return "La fecha «Hasta» no puede ser anterior a la fecha «Desde».";
    return std::nullopt;
}

// Both ends count: a Hasta 365 days after Desde makes 366 days and passes, while 366 days after
// makes 367 and is long. QDate::daysTo gives 0 when either date is invalid, so such a period is
// never long.
bool periodo_largo(const Periodo& p) { return dia(p.desde).daysTo(dia(p.hasta)) + 1 > DIAS_MAXIMOS; }

std::string nombre_categoria(const std::string& categoria) { return categoria.empty() ? "Sin categoría" : categoria; }

Diseno disenar_reporte_ventas(const Periodo& periodo, const ReporteVentas& r)
{
    Diseno d{TamanoPagina::A4, {}};
    Hoja h(d);
    h.poner("VENTAS POR PERÍODO", 300, Letra::HelveticaNegrita, 18, Alineacion::Centro);
    h.y -= 30;
    h.poner("Desde " + periodo.desde + " hasta " + periodo.hasta, 50, Letra::Helvetica, 12);
    h.y -= 25;
    // The Total row shows total_general, which includes the payments without detail. Ticket
    // promedio divides only the tickets' total.
    h.renglon("Tickets", "", std::to_string(r.tickets));
    h.renglon("Subtotal", "", pesos(r.subtotal_centavos));
    h.renglon("Descuentos", "", pesos(r.descuentos_centavos()));
    if (!r.sin_detalle.empty()) h.renglon(SIN_DETALLE, "", pesos(r.sin_detalle_centavos()));
    h.renglon("Total", "", pesos(r.total_general()));
    const std::optional<long long> promedio = r.ticket_promedio();
    h.renglon("Ticket promedio", "", promedio ? pesos(*promedio) : "—");
    for (const DiaSinDetalle& s : r.sin_detalle) {
        h.renglon("Día " + s.dia + ": sin detalle", std::to_string(s.pagos) + " pagos", pesos(s.centavos));
        for (const FilaTotal& m : s.por_metodo)
            h.renglon("    " + m.nombre, std::to_string(m.cantidad), pesos(m.centavos));
    }
    grafico_horas(h, r);
    grafico_productos(h, r);
    tabla(h, "POR PRODUCTO", r.por_producto);
    tabla(h, "POR CATEGORÍA", r.por_categoria, true);
    h.titulo("POR HORA");
    // Hours without tickets are left out of this table, though the chart still keeps a slot for
    // every hour.
    for (std::size_t i = 0; i < r.por_hora.size(); ++i)
        if (r.por_hora[i].tickets > 0)
            h.renglon((i < 10 ? "0" : "") + std::to_string(i) + ":00", std::to_string(r.por_hora[i].tickets),
                      pesos(r.por_hora[i].centavos));
    tabla(h, "POR CUENTA", r.por_cuenta);
    tabla(h, "POR MÉTODO DE PAGO", r.por_metodo);
    const FilaTotal anuladas = r.total_anulaciones();
    h.titulo("ANULACIONES");
    h.renglon("Líneas anuladas", std::to_string(anuladas.cantidad), pesos(anuladas.centavos));
    for (const FilaTotal& a : r.anulaciones) h.renglon(a.nombre, std::to_string(a.cantidad), pesos(a.centavos));
    return d;
}
