/*
 * Reads a sales period from the database (its totals, tickets, lines, days without detail and Z
 * closings) and turns each row into the core report types by column position. Every period is read
 * as the text range from desde up to fin_de_prefijo(hasta), so any timestamp that begins with the
 * last day is inside it. Figures that must agree are read between one BEGIN and COMMIT, and a sum
 * the engine refuses as past 64 bits is rethrown as std::overflow_error with SUMAS_DESBORDADAS.
 * The export and the recorrer routines hand rows on one at a time, and recorrer_lines holds only
 * one ticket so that precios_de_cuota can spread a share over it.
 */
#include "store/caja/reporte_ventas_datos.h"

#include <stdexcept>

#include "core/caja/exportar_ventas.h"
#include "store/caja/sql_cierre.h"
#include "store/impresion/sql_comandas.h"
#include "store/venta/sql_ventas.h"

namespace {

// The end is fin_de_prefijo(hasta), so a payment at "2024-05-31 23:59" is still inside a period
// whose hasta is "2024-05-31", because its text begins with that day.
Parametros rango(const Periodo& p) { return {p.desde, fin_de_prefijo(p.hasta)}; }
Parametros rango_dia(const std::string& dia) { return {dia, fin_de_prefijo(dia)}; }

// A NULL column gives nullopt rather than being read as a number.
std::optional<long long> entero_o_nada(const Valor& v)
{
    if (es_nulo(v)) return std::nullopt;
    return entero(v);
}

std::vector<FilaTotal> filas_totales(Conexion& c, const char* sql, const Periodo& p)
{
    std::vector<FilaTotal> filas;
    // Columns 0, 1 and 2 fill the name, the count and the cents, in that order.
    for (const Fila& f : c.ejecutar(sql, rango(p))) filas.push_back({texto(f.at(0)), entero(f.at(1)), entero(f.at(2))});
    return filas;
}

TicketVenta ticket_de(const Fila& f)
{
    TicketVenta t;
    t.numero = entero(f.at(0));
    t.fecha = texto(f.at(1));
    // When the column is NULL, mesa keeps its default.
    if (!es_nulo(f.at(2))) t.mesa = texto(f.at(2));
    t.cliente = texto(f.at(3));
    t.cuenta = texto(f.at(4));
    t.metodo = texto(f.at(5));
    t.subtotal_centavos = entero(f.at(6));
    t.descuento = static_cast<int>(entero(f.at(7)));
    t.total_centavos = entero(f.at(8));
    return t;
}

LineaVendida linea_de(const Fila& f)
{
    // The last two fields, the share and the count of shares, are zero here; only
    // linea_del_periodo fills them.
    return {entero(f.at(0)), texto(f.at(1)), texto(f.at(2)), entero(f.at(3)), entero(f.at(4)), 0, 0};
}

// A row of LINEAS_PERIODO: a line, with its share when its ticket paid one.
LineaVendida linea_del_periodo(const Fila& f)
{
    LineaVendida l = linea_de(f);
    // A NULL in column 5 means the ticket paid no share, and columns 5 and 6 are then left at
    // zero.
    if (!es_nulo(f.at(5))) {
        l.cuota = static_cast<int>(entero(f.at(5)));
        l.cuotas = static_cast<int>(entero(f.at(6)));
    }
    return l;
}

// A sum past 64 bits, which either engine refuses, told in the program's
// words.
template <class Lectura>
auto sin_desborde(const Lectura& leer)
{
    try {
        return leer();
    } catch (const ErrorBD& e) {
        // Any other database error is rethrown unchanged.
        if (e.desborde()) throw std::overflow_error(SUMAS_DESBORDADAS);
        throw;
    }
}

void recorrer(Conexion& c, const char* sql, const Parametros& params, const std::function<void(const Fila&)>& fila)
{
    // A read transaction: every row comes from the same state of the file.
    c.ejecutar("BEGIN");
    Sentencia s(c, sql);
    s.enlazar(params);
    s.cada_fila(fila);
    c.ejecutar("COMMIT");
}

}  // namespace

CierreZ cierre_z_de(const Fila& f)
{
    return {entero(f.at(0)), texto(f.at(1)), entero_o_nada(f.at(2)), entero_o_nada(f.at(3))};
}

std::vector<FilaTotal> leer_por_producto(Conexion& c, const Periodo& periodo)
{
    return sin_desborde([&] { return filas_totales(c, sql_ventas::POR_PRODUCTO, periodo); });
}

std::array<HoraVentas, 24> leer_por_hora(Conexion& c, const Periodo& periodo)
{
    std::array<HoraVentas, 24> por_hora{};
    const std::vector<FilaTotal> horas = sin_desborde([&] { return filas_totales(c, sql_ventas::POR_HORA, periodo); });
    for (const FilaTotal& h : horas) {
        // The hour comes as a text. Hours outside 0–23 are skipped, and hours with no sales stay
        // zero from the value-initialised array.
        const long long hora = entero(Valor(h.nombre));
        if (hora >= 0 && hora < 24) por_hora[static_cast<std::size_t>(hora)] = {h.cantidad, h.centavos};
    }
    return por_hora;
}

namespace {

ReporteVentas leer_todo(Conexion& c, const Periodo& periodo)
{
    ReporteVentas r;
    c.ejecutar("BEGIN");
    // The summary is an aggregate row, so the statement is expected to give exactly one row;
    // .at(0) throws if it gives none.
    const Fila resumen = c.ejecutar(sql_ventas::RESUMEN, rango(periodo)).at(0);
    r.tickets = entero(resumen.at(0));
    r.subtotal_centavos = entero(resumen.at(1));
    r.total_centavos = entero(resumen.at(2));
    // This and every read below run inside the transaction opened above, so all the figures come
    // from the same state of the file.
    r.por_producto = leer_por_producto(c, periodo);
    r.por_categoria = filas_totales(c, sql_ventas::POR_CATEGORIA, periodo);
    r.por_hora = leer_por_hora(c, periodo);
    r.por_cuenta = filas_totales(c, sql_ventas::POR_CUENTA, periodo);
    r.por_metodo = filas_totales(c, sql_ventas::POR_METODO, periodo);
    r.anulaciones = filas_totales(c, sql_comandas::ANULACIONES_POR_MOTIVO, periodo);
    r.sin_detalle = leer_sin_detalle(c, periodo);
    c.ejecutar("COMMIT");
    // Checked here, so that a period whose sums cannot be added is refused
    // before anything shows them.
    r.total_general();
    return r;
}

}  // namespace

ReporteVentas leer_reporte_ventas(Conexion& c, const Periodo& periodo)
{
    // The wrapper covers every statement of leer_todo, so an overflow in any of its sums reaches
    // the caller as SUMAS_DESBORDADAS.
    return sin_desborde([&] { return leer_todo(c, periodo); });
}

std::vector<DiaSinDetalle> leer_sin_detalle(Conexion& c, const Periodo& periodo)
{
    std::vector<DiaSinDetalle> dias;
    // Row by row: years of such payments never sit in memory whole.
    Sentencia s(c, sql_ventas::SIN_DETALLE);
    s.enlazar(rango(periodo));
    // Each row's two texts and its amount are added into dias through sumar_pago_sin_detalle.
    s.cada_fila([&](const Fila& f) { sumar_pago_sin_detalle(dias, texto(f.at(0)), texto(f.at(1)), real(f.at(2))); });
    return dias;
}

std::vector<TicketVenta> leer_pagina_tickets(Conexion& c, const Periodo& periodo,
                                             const std::optional<ClaveTicket>& despues, int cuantos)
{
    // The first page starts just below the first day: every ticket of it
    // has a later text, or the same one and a positive number.
    const ClaveTicket desde = despues.value_or(ClaveTicket{periodo.desde, 0});
    std::vector<TicketVenta> tickets;
    // The key's fecha is bound twice because the statement compares against it in two places; the
    // limit comes last.
    const Parametros params{fin_de_prefijo(periodo.hasta), desde.fecha, desde.fecha, desde.numero,
                            static_cast<long long>(cuantos)};
    for (const Fila& f : c.ejecutar(sql_ventas::PAGINA_TICKETS, params)) tickets.push_back(ticket_de(f));
    return tickets;
}

std::optional<TicketVenta> leer_ticket(Conexion& c, long long numero)
{
    const Filas f = c.ejecutar(sql_ventas::TICKET, {numero});
    // No ticket with that number gives nullopt.
    if (f.empty()) return std::nullopt;
    return ticket_de(f[0]);
}

std::vector<LineaVendida> leer_lineas_ticket(Conexion& c, long long numero)
{
    std::vector<LineaVendida> lineas;
    for (const Fila& f : c.ejecutar(sql_ventas::LINEAS_TICKET, {numero})) lineas.push_back(linea_de(f));
    return lineas;
}

void recorrer_tickets(Conexion& c, const Periodo& periodo, const std::function<void(const TicketVenta&)>& recibir)
{
    recorrer(c, sql_ventas::TODOS_LOS_TICKETS, rango(periodo), [&](const Fila& f) { recibir(ticket_de(f)); });
}

void recorrer_lineas(Conexion& c, const Periodo& periodo, const std::function<void(const LineaVendida&)>& recibir)
{
    // A ticket's lines are held until the next ticket's first one: an equal
    // share's prices are shared out over the whole ticket.
    std::vector<LineaVendida> ticket;
    long long subtotal = 0;
    auto entregar = [&] {
        precios_de_cuota(ticket, subtotal);
        for (const LineaVendida& l : ticket) recibir(l);
        ticket.clear();
    };
    recorrer(c, sql_ventas::LINEAS_PERIODO, rango(periodo), [&](const Fila& f) {
        LineaVendida l = linea_del_periodo(f);
        // A ticket's lines arrive one after another, so a change of number means the held ticket
        // is complete. It is handed over before subtotal is overwritten, while subtotal still
        // holds that ticket's value.
        if (!ticket.empty() && ticket.front().numero != l.numero) entregar();
        // Column 7 is the ticket's subtotal, repeated on each of its rows.
        subtotal = entero(f.at(7));
        ticket.push_back(std::move(l));
    });
    // Hands over the last ticket, which no following row would trigger.
    entregar();
}

ArchivosContador exportar_para_contador(Conexion& c, const std::string& carpeta, const Periodo& periodo)
{
    ArchivosContador a{ruta_archivo(carpeta, nombre_exportacion("ventas", periodo, "csv")),
                       ruta_archivo(carpeta, nombre_exportacion("lineas", periodo, "csv"))};
    // Read once and used for both files.
    const std::vector<DiaSinDetalle> sin_detalle = leer_sin_detalle(c, periodo);
    escribir_csv(a.tickets, CABECERA_TICKETS, [&](const auto& agregar) {
        for (const DiaSinDetalle& d : sin_detalle)
            for (const std::vector<CampoCsv>& fila : filas_sin_detalle(d)) agregar(fila);
        recorrer_tickets(c, periodo, [&](const TicketVenta& t) { agregar(campos_ticket(t)); });
    });
    escribir_csv(a.lineas, CABECERA_LINEAS, [&](const auto& agregar) {
        for (const DiaSinDetalle& d : sin_detalle) agregar(linea_sin_detalle(d));
        recorrer_lineas(c, periodo, [&](const LineaVendida& l) { agregar(campos_linea(l)); });
    });
    return a;
}

std::vector<CierreZ> leer_cierres_z(Conexion& c, const Periodo& periodo)
{
    std::vector<CierreZ> cierres;
    // Unlike the other reads, the days are bound as given, not as a prefix range.
    for (const Fila& f : c.ejecutar(sql_ventas::CIERRES_Z, {periodo.desde, periodo.hasta}))
        cierres.push_back(cierre_z_de(f));
    return cierres;
}

CierreZ prever_cierre_z(Conexion& c, const std::string& fecha)
{
    const Parametros d = rango_dia(fecha);
    // The day's range is bound twice, after the day itself, because the statement uses it in two
    // places.
    const Fila f = c.ejecutar(sql_ventas::PREVER_Z, {fecha, d[0], d[1], d[0], d[1]}).at(0);
    return {entero(f.at(0)), fecha, entero_o_nada(f.at(1)), entero_o_nada(f.at(2))};
}

std::vector<Paso> pasos_cierre_z(const std::string& fecha)
{
    const Parametros d = rango_dia(fecha);
    // CREAR_CONTADOR_Z runs before SIGUIENTE_Z, and CIERRE_Z_DIA runs last so that it returns the
    // day's record as the earlier steps leave it.
    return {{sql_ventas::CREAR_CONTADOR_Z, {}},
            {sql_ventas::SIGUIENTE_Z, {fecha}},
            {sql_ventas::REGISTRAR_Z, {fecha, d[0], d[1], d[0], d[1]}},
            {sql_ventas::CIERRE_Z_DIA, {fecha}}};
}
