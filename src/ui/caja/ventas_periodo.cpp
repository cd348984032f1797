/*
 * Builds the "sales by period" window and fills it from storage. The two date fields hold the
 * period. mostrar_periodo checks it, reads the report, and only once the report is read stores it
 * in reporte_ and the period in periodo_. The exports, the "more tickets" button and the Z table
 * then all work from those two stored values rather than from the fields. Tickets arrive in pages
 * keyed by the last ticket shown. Selecting a ticket reads its lines, and reprint rebuilds the
 * ticket document from storage as a copy. Read and export failures are shown as error boxes,
 * either through intentar or through mostrar_periodo's own catch.
 */
#include "ui/caja/ventas_periodo.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/caja/exportar_ventas.h"
#include "core/comun/centavos.h"
#include "core/documentos/documento_pedido.h"
#include "store/caja/cierre_datos.h"
#include "store/mesas/dividir_datos.h"
#include "ui/caja/grafico_barras.h"
#include "ui/impresion/impresion_ticket.h"

namespace {

// A page that comes back with exactly this many tickets keeps "more tickets" enabled. If the
// period holds exactly 100 tickets, the next click returns an empty page and disables the button.
constexpr int TICKETS_POR_PAGINA = 100;
// Display format of the date fields only. The period strings sent to storage come from iso()
// instead.
const char* const FORMATO_FECHA = "yyyy-MM-dd";

QString q(const std::string& t) { return QString::fromStdString(t); }
QString dinero(long long centavos) { return q(pesos(centavos)); }
std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

// Turns the clock's std::tm into a QDate by adding 1900 to the year and 1 to the month, because
// std::tm counts years from 1900 and months from 0.
QDate hoy_de(const Reloj& reloj)
{
    const std::tm t = reloj.ahora();
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// Each cell is made read-only by clearing ItemIsEditable. The table takes the new items with
// setItem.
void poner_fila(QTableWidget* t, int fila, const QStringList& celdas)
{
    for (int c = 0; c < celdas.size(); ++c) {
        auto* celda = new QTableWidgetItem(celdas[c]);
        celda->setFlags(celda->flags() & ~Qt::ItemIsEditable);
        t->setItem(fila, c, celda);
    }
}

// Resizes the table to exactly the rows given, so rows left from a longer earlier report
// disappear. With categorias set, the first column shows nombre_categoria of the stored name
// instead of the name itself.
void llenar(QTableWidget* t, const std::vector<FilaTotal>& filas, bool categorias = false)
{
    t->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < t->rowCount(); ++i) {
        const FilaTotal& f = filas[static_cast<std::size_t>(i)];
        poner_fila(t, i,
                   {q(categorias ? nombre_categoria(f.nombre) : f.nombre), QString::number(f.cantidad),
                    dinero(f.centavos)});
    }
}

// The first line joins the ticket count, subtotal, discounts, total and average ticket. The
// no-detail amount is added only when some day lacks per-line detail, and the average shows "—"
// when ticket_promedio gives nothing. After that come one line for the voids and one line per day
// without detail, with that day's amounts by method.
QString texto_resumen(const ReporteVentas& r)
{
    const std::optional<long long> promedio = r.ticket_promedio();
    QString t = QStringLiteral("Tickets: %1    Subtotal: %2    Descuentos: %3    ")
                    .arg(r.tickets)
                    .arg(dinero(r.subtotal_centavos), dinero(r.descuentos_centavos()));
    if (!r.sin_detalle.empty())
        t += QStringLiteral("%1: %2    ").arg(QString::fromUtf8(SIN_DETALLE), dinero(r.sin_detalle_centavos()));
    t += QStringLiteral("Total: %1    Ticket promedio: %2")
             .arg(dinero(r.total_general()), promedio ? dinero(*promedio) : QStringLiteral("—"));
    const FilaTotal anuladas = r.total_anulaciones();
    t += QStringLiteral("\nAnulaciones: %1 (%2)").arg(anuladas.cantidad).arg(dinero(anuladas.centavos));
    for (const DiaSinDetalle& s : r.sin_detalle) {
        QStringList metodos;
        for (const FilaTotal& m : s.por_metodo) metodos << q(m.nombre) + " " + dinero(m.centavos);
        t += QStringLiteral("\nDía %1: sin detalle (%2 pagos anteriores al registro por línea): %3 (%4)")
                 .arg(q(s.dia))
                 .arg(s.pagos)
                 .arg(dinero(s.centavos), metodos.join(QStringLiteral(", ")));
    }
    return t;
}

// Parses a stored "yyyy-MM-dd HH:mm:ss" timestamp into std::tm, with months counted from 0 and
// years from 1900. The fields not set here, such as the weekday, stay zero.
std::tm momento_de(const std::string& fecha)
{
    const QDateTime dt = QDateTime::fromString(q(fecha), "yyyy-MM-dd HH:mm:ss");
    std::tm t{};
    t.tm_year = dt.date().year() - 1900;
    t.tm_mon = dt.date().month() - 1;
    t.tm_mday = dt.date().day();
    t.tm_hour = dt.time().hour();
    t.tm_min = dt.time().minute();
    t.tm_sec = dt.time().second();
    return t;
}

}  // namespace

// Builds the window top to bottom: the period row, the summary, the tabs and the export buttons.
// It ends by setting the period to today, which reads it at once, so the window opens already
// showing today's sales.
VentanaVentas::VentanaVentas(Entorno& entorno, QWidget* padre) : QWidget(padre, Qt::Window), entorno_(entorno)
{
    setWindowTitle(QStringLiteral("Ventas por período"));
    resize(1100, 760);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(construir_periodo());
    resumen_ = new QLabel(this);
    resumen_->setObjectName("resumen");
    capa->addWidget(resumen_);

    auto* pestanas = new QTabWidget(this);
    auto* graficos = new QWidget(pestanas);
    auto* capa_graficos = new QHBoxLayout(graficos);
    por_hora_ = new GraficoBarras(QStringLiteral("Ventas por hora"), Qt::Vertical, graficos);
    mas_vendidos_ = new GraficoBarras(QStringLiteral("Los diez más vendidos"), Qt::Horizontal, graficos);
    capa_graficos->addWidget(por_hora_);
    capa_graficos->addWidget(mas_vendidos_);
    pestanas->addTab(graficos, QStringLiteral("Gráficos"));
    productos_ = nueva_tabla({QStringLiteral("Producto"), QStringLiteral("Cantidad"), QStringLiteral("Importe")});
    categorias_ = nueva_tabla({QStringLiteral("Categoría"), QStringLiteral("Cantidad"), QStringLiteral("Importe")});
    horas_ = nueva_tabla({QStringLiteral("Hora"), QStringLiteral("Tickets"), QStringLiteral("Importe")});
    cuentas_ = nueva_tabla({QStringLiteral("Cuenta"), QStringLiteral("Tickets"), QStringLiteral("Importe")});
    metodos_ = nueva_tabla({QStringLiteral("Método"), QStringLiteral("Tickets"), QStringLiteral("Importe")});
    cierres_ = nueva_tabla({QStringLiteral("Cierre Z"), QStringLiteral("Fecha"), QStringLiteral("Tickets")});
    pestanas->addTab(productos_, QStringLiteral("Por producto"));
    pestanas->addTab(categorias_, QStringLiteral("Por categoría"));
    pestanas->addTab(horas_, QStringLiteral("Por hora"));
    pestanas->addTab(cuentas_, QStringLiteral("Por cuenta"));
    pestanas->addTab(metodos_, QStringLiteral("Por método"));
    pestanas->addTab(construir_tickets(), QStringLiteral("Tickets"));
    pestanas->addTab(cierres_, QStringLiteral("Cierres Z"));
    // Made last, so the other tables keep their places among the children.
    anulaciones_ = nueva_tabla({QStringLiteral("Motivo"), QStringLiteral("Líneas"), QStringLiteral("Importe")});
    anulaciones_->setObjectName("tabla_anulaciones");
    pestanas->addTab(anulaciones_, QStringLiteral("Anulaciones"));
    capa->addWidget(pestanas, 1);

    auto* botones = new QHBoxLayout;
    auto* pdf = new QPushButton(QStringLiteral("Exportar PDF"), this);
    auto* csv = new QPushButton(QStringLiteral("Exportar para el contador"), this);
    pdf->setObjectName("exportar_pdf");
    csv->setObjectName("exportar_contador");
    connect(pdf, &QPushButton::clicked, this, &VentanaVentas::exportar_pdf);
    connect(csv, &QPushButton::clicked, this, &VentanaVentas::exportar_contador);
    botones->addStretch();
    botones->addWidget(pdf);
    botones->addWidget(csv);
    capa->addLayout(botones);

    // If this first read fails, its error box is shown and the tables stay empty.
    const QDate hoy = hoy_de(entorno_.reloj);
    poner_periodo(hoy, hoy);
}

// Builds the date fields, the "Ver" button and four shortcuts. Each shortcut turns today's date
// into a start and end date.
QWidget* VentanaVentas::construir_periodo()
{
    auto* fila = new QWidget(this);
    auto* capa = new QHBoxLayout(fila);
    desde_ = new QDateEdit(fila);
    hasta_ = new QDateEdit(fila);
    for (QDateEdit* campo : {desde_, hasta_}) {
        campo->setDisplayFormat(FORMATO_FECHA);
        campo->setCalendarPopup(true);
    }
    desde_->setObjectName("desde");
    hasta_->setObjectName("hasta");
    capa->addWidget(new QLabel(QStringLiteral("Desde"), fila));
    capa->addWidget(desde_);
    capa->addWidget(new QLabel(QStringLiteral("Hasta"), fila));
    capa->addWidget(hasta_);
    auto* ver = new QPushButton(QStringLiteral("Ver"), fila);
    ver->setObjectName("ver");
    connect(ver, &QPushButton::clicked, this, &VentanaVentas::mostrar_periodo);
    capa->addWidget(ver);
    capa->addSpacing(20);
    atajo(
        QStringLiteral("Hoy"),
        [](QDate d) {
            return std::pair{d, d};
        },
        fila);
    atajo(
        QStringLiteral("Ayer"),
        [](QDate d) {
            return std::pair{d.addDays(-1), d.addDays(-1)};
        },
        fila);
    atajo(
        QStringLiteral("Esta semana"),
        [](QDate d) {
            // dayOfWeek runs from 1 on Monday to 7 on Sunday, so this steps back to Monday. On a
            // Thursday (4) it goes back 3 days.
            return std::pair{d.addDays(1 - d.dayOfWeek()), d};
        },
        fila);
    atajo(
        QStringLiteral("Este mes"),
        [](QDate d) {
            return std::pair{QDate(d.year(), d.month(), 1), d};
        },
        fila);
    capa->addStretch();
    return fila;
}

// periodo is captured by value so the button keeps its own copy. Today's date is read on each
// click, so a window left open past midnight uses the new day. The button's object name is its
// caption.
void VentanaVentas::atajo(const QString& texto, const std::function<std::pair<QDate, QDate>(QDate)>& periodo,
                          QWidget* fila)
{
    auto* boton = new QPushButton(texto, fila);
    boton->setObjectName(texto);
    connect(boton, &QPushButton::clicked, this, [this, periodo] {
        const auto [desde, hasta] = periodo(hoy_de(entorno_.reloj));
        poner_periodo(desde, hasta);
    });
    // This is the layout from construir_periodo. The shortcuts are added before its closing
    // stretch, so they sit next to the "Ver" button.
    fila->layout()->addWidget(boton);
}

// Rows are selected one whole row at a time. Every change of selection reloads the line table
// below.
QWidget* VentanaVentas::construir_tickets()
{
    auto* pagina = new QWidget(this);
    auto* capa = new QVBoxLayout(pagina);
    tickets_ = nueva_tabla({QStringLiteral("Número"), QStringLiteral("Hora"), QStringLiteral("Mesa o cliente"),
                            QStringLiteral("Cuenta"), QStringLiteral("Método"), QStringLiteral("Total")});
    tickets_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tickets_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tickets_, &QTableWidget::itemSelectionChanged, this, &VentanaVentas::mostrar_lineas);
    capa->addWidget(tickets_, 2);
    auto* fila = new QHBoxLayout;
    mas_ = new QPushButton(QStringLiteral("Más tickets"), pagina);
    mas_->setObjectName("mas_tickets");
    connect(mas_, &QPushButton::clicked, this, &VentanaVentas::mas_tickets);
    auto* reimprimir = new QPushButton(QStringLiteral("Reimprimir"), pagina);
    reimprimir->setObjectName("reimprimir");
    connect(reimprimir, &QPushButton::clicked, this, &VentanaVentas::reimprimir);
    fila->addWidget(mas_);
    fila->addStretch();
    fila->addWidget(reimprimir);
    capa->addLayout(fila);
    lineas_ = nueva_tabla(
        {QStringLiteral("Producto"), QStringLiteral("Categoría"), QStringLiteral("Precio"), QStringLiteral("Importe")});
    capa->addWidget(lineas_, 1);
    return pagina;
}

// Every table is parented to the window, stretches its columns to the width and hides the row
// numbers.
QTableWidget* VentanaVentas::nueva_tabla(const QStringList& columnas)
{
    auto* t = new QTableWidget(0, static_cast<int>(columnas.size()), this);
    t->setHorizontalHeaderLabels(columnas);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    return t;
}

// Setting the dates does not read anything by itself. The single mostrar_periodo call reads both
// dates together.
void VentanaVentas::poner_periodo(const QDate& desde, const QDate& hasta)
{
    desde_->setDate(desde);
    hasta_->setDate(hasta);
    mostrar_periodo();
}

Periodo VentanaVentas::periodo_en_pantalla() const { return {iso(desde_->date()), iso(hasta_->date())}; }

// Order of steps: the period is validated, then a long period needs a yes from the user, then the
// reading starts. Within the try, the report and period are replaced only after
// leer_reporte_ventas returns, so a failed read keeps the previous ones. A failure after that
// point can leave the ticket table part-filled.
bool VentanaVentas::mostrar_periodo()
{
    const Periodo p = periodo_en_pantalla();
    if (const std::optional<std::string> motivo = periodo_invalido(p)) {
        entorno_.dialogos.advertencia(this, QStringLiteral("Período"), q(*motivo));
        return false;
    }
    if (periodo_largo(p)
        && !entorno_.dialogos.pregunta(this, QStringLiteral("Período largo"),
                                       QStringLiteral("El período abarca más de 366 días y puede tardar en leerse.\n"
                                                      "¿Desea verlo de todos modos?")))
        return false;
    try {
        auto c = conectar(entorno_.rutas);
        reporte_ = leer_reporte_ventas(*c, p);
        periodo_ = p;
        mostrar_reporte();
        tickets_->setRowCount(0);
        lineas_->setRowCount(0);
        // Clearing the key makes the first page start at the beginning of the period; the nullopt
        // passed below does the same for this read.
        ultimo_ticket_.reset();
        agregar_tickets(leer_pagina_tickets(*c, periodo_, std::nullopt, TICKETS_POR_PAGINA));
        // mostrar_cierres opens its own connection and reads the Z closings of periodo_.
        mostrar_cierres();
    } catch (const std::exception& e) {
        entorno_.dialogos.error(this, QStringLiteral("Error"),
                                QStringLiteral("No se pudieron leer las ventas:\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The hour table always has 24 rows, from 00 to 23, including hours with no sales. Each label is
// padded to two digits, so hour 7 becomes "07".
void VentanaVentas::mostrar_reporte()
{
    resumen_->setText(texto_resumen(reporte_));
    llenar(productos_, reporte_.por_producto);
    llenar(categorias_, reporte_.por_categoria, true);
    llenar(cuentas_, reporte_.por_cuenta);
    llenar(metodos_, reporte_.por_metodo);
    llenar(anulaciones_, reporte_.anulaciones);
    horas_->setRowCount(24);
    Barras horas;
    for (int h = 0; h < 24; ++h) {
        const HoraVentas& v = reporte_.por_hora[static_cast<std::size_t>(h)];
        const QString rotulo = QStringLiteral("%1").arg(h, 2, 10, QChar('0'));
        poner_fila(horas_, h, {rotulo + ":00", QString::number(v.tickets), dinero(v.centavos)});
        horas.emplace_back(rotulo, v.centavos);
    }
    por_hora_->mostrar(std::move(horas));
    Barras productos;
    // The chart takes the first ten entries of por_producto in the report's own order; nothing is
    // sorted here. Fewer products give fewer bars.
    for (std::size_t i = 0; i < std::min<std::size_t>(10, reporte_.por_producto.size()); ++i)
        productos.emplace_back(q(reporte_.por_producto[i].nombre), reporte_.por_producto[i].centavos);
    mas_vendidos_->mostrar(std::move(productos));
}

void VentanaVentas::mostrar_cierres()
{
    const std::vector<CierreZ> cierres = leer_cierres_z(*conectar(entorno_.rutas), periodo_);
    cierres_->setRowCount(static_cast<int>(cierres.size()));
    for (int i = 0; i < cierres_->rowCount(); ++i) {
        const CierreZ& z = cierres[static_cast<std::size_t>(i)];
        poner_fila(cierres_, i, {QString::number(z.numero), q(z.fecha), q(texto_cierre_z(z))});
    }
}

// Appends after the rows already shown. A ticket with a table shows "Mesa" and its table, and
// otherwise shows the customer. The last ticket's time and number become the key the next page
// starts after.
void VentanaVentas::agregar_tickets(const std::vector<TicketVenta>& tickets)
{
    int fila = tickets_->rowCount();
    tickets_->setRowCount(fila + static_cast<int>(tickets.size()));
    for (const TicketVenta& t : tickets) {
        poner_fila(tickets_, fila++,
                   {QString::number(t.numero), q(t.fecha), q(t.mesa ? "Mesa " + *t.mesa : t.cliente), q(t.cuenta),
                    q(t.metodo), dinero(t.total_centavos)});
    }
    if (!tickets.empty()) ultimo_ticket_ = ClaveTicket{tickets.back().fecha, tickets.back().numero};
    mas_->setEnabled(static_cast<int>(tickets.size()) == TICKETS_POR_PAGINA);
}

// Pages through periodo_, the period last read, so dates edited in the fields without pressing
// "Ver" do not mix into the paging.
void VentanaVentas::mas_tickets()
{
    intentar(QStringLiteral("leer más tickets"), [this] {
        agregar_tickets(leer_pagina_tickets(*conectar(entorno_.rutas), periodo_, ultimo_ticket_, TICKETS_POR_PAGINA));
    });
}

// The number is read from column 0 of the selected row. Nothing is returned when no row is
// selected.
std::optional<long long> VentanaVentas::ticket_elegido() const
{
    const QList<QTableWidgetItem*> elegidos = tickets_->selectedItems();
    if (elegidos.isEmpty()) return std::nullopt;
    return tickets_->item(elegidos.front()->row(), 0)->text().toLongLong();
}

// The lines are cleared first, so a cleared selection leaves the line table empty.
void VentanaVentas::mostrar_lineas()
{
    lineas_->setRowCount(0);
    const std::optional<long long> numero = ticket_elegido();
    if (!numero) return;
    intentar(QStringLiteral("leer el ticket"), [this, numero] {
        const std::vector<LineaVendida> lineas = leer_lineas_ticket(*conectar(entorno_.rutas), *numero);
        lineas_->setRowCount(static_cast<int>(lineas.size()));
        for (int i = 0; i < lineas_->rowCount(); ++i) {
            const LineaVendida& l = lineas[static_cast<std::size_t>(i)];
            poner_fila(lineas_, i,
                       {q(l.producto), q(nombre_categoria(l.categoria)), dinero(l.precio_centavos),
                        dinero(l.importe_centavos)});
        }
    });
}

// Rereads the ticket from storage. If it is gone, the exception becomes intentar's error box.
void VentanaVentas::reimprimir()
{
    const std::optional<long long> numero = ticket_elegido();
    if (!numero) {
        entorno_.dialogos.advertencia(this, QStringLiteral("Atención"), QStringLiteral("Elija un ticket de la lista."));
        return;
    }
    intentar(QStringLiteral("reimprimir el ticket"), [this, numero] {
        auto c = conectar(entorno_.rutas);
        const std::optional<TicketVenta> t = leer_ticket(*c, *numero);
        if (!t) throw std::runtime_error("El ticket ya no existe.");
        DatosDocumento datos;
        datos.cliente = t->cliente;
        datos.descuento = t->descuento;
        datos.metodo_pago = t->metodo;
        datos.copia = true;
        datos.total_centavos = t->total_centavos;
        const std::optional<ParteCuenta> parte = parte_de_ticket(*c, *numero);
        // A ticket that is one of several equal shares of a bill is reprinted as a single share
        // line.
        if (parte && parte->iguales) {
            // As the share's own ticket showed it: one line, the discount in it.
            datos.descuento = 0;
            datos.lineas.push_back(linea_de_cuota(parte->parte, parte->partes, t->total_centavos));
        } else {
            // Prices go from cents to units for the document, so 1250 cents becomes 12.5.
            for (const LineaVendida& l : leer_lineas_ticket(*c, *numero))
                datos.lineas.push_back({l.producto, static_cast<double>(l.precio_centavos) / 100.0});
        }
        // The reprint carries the ticket's own time and number, not the moment it is reprinted.
        const std::tm momento = momento_de(t->fecha);
        entregar_documento_pedido(entorno_, this, datos, escribir_documento_pedido(entorno_.rutas, datos, momento),
                                  momento, numero);
    });
}

// Exports reporte_ and periodo_ as last read, not whatever the date fields show now.
void VentanaVentas::exportar_pdf()
{
    intentar(QStringLiteral("exportar el PDF"), [this] {
        const std::string ruta = exportar_pdf_ventas(carpeta_reportes(entorno_.rutas), periodo_, reporte_);
        entorno_.abridor.abrir(ruta);
        entorno_.dialogos.informacion(this, QStringLiteral("Exportación"),
                                      QStringLiteral("Reporte guardado en:\n") + q(ruta));
    });
}

// Reads periodo_ again from storage and writes two files. The message shows both paths.
void VentanaVentas::exportar_contador()
{
    intentar(QStringLiteral("exportar para el contador"), [this] {
        const ArchivosContador a =
            exportar_para_contador(*conectar(entorno_.rutas), carpeta_reportes(entorno_.rutas), periodo_);
        entorno_.dialogos.informacion(this, QStringLiteral("Exportación"),
                                      QStringLiteral("Archivos guardados:\n%1\n%2").arg(q(a.tickets), q(a.lineas)));
    });
}

// Only std::exception is caught. The message reads "No se pudo" followed by que and the
// exception's text.
void VentanaVentas::intentar(const QString& que, const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const std::exception& e) {
        entorno_.dialogos.error(this, QStringLiteral("Error"),
                                QStringLiteral("No se pudo %1:\n").arg(que) + QString::fromUtf8(e.what()));
    }
}

// The connection uses dueno as its context, so it is dropped when dueno is destroyed. entorno is
// captured by reference and must outlive the action. Each trigger opens a new window parented to
// dueno.
void agregar_ventas_periodo(QMenu& menu, Entorno& entorno, QWidget* dueno)
{
    QAction* accion = menu.addAction(QStringLiteral("📊 Ventas por período"));
    QObject::connect(accion, &QAction::triggered, dueno, [&entorno, dueno] {
        auto* ventana = new VentanaVentas(entorno, dueno);
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        ventana->show();
    });
}
