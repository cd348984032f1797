#pragma once
// "Ventas por período": the sales of a period by product, category, hour,
// account and method, two bar charts, the tickets a page at a time with
// their lines and reprint, the closings' Z numbers, and the exports.

#include <optional>

#include <QWidget>

#include "core/caja/reporte_ventas.h"
#include "store/caja/reporte_ventas_datos.h"
#include "ui/entorno.h"

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class GraficoBarras;

class VentanaVentas : public QWidget {
    Q_OBJECT
public:
    VentanaVentas(Entorno& entorno, QWidget* padre = nullptr);

    // Reads the period shown in the date fields; false (and the reason told)
    // when it is refused or cannot be read.
    bool mostrar_periodo();
    void poner_periodo(const QDate& desde, const QDate& hasta);

    void exportar_pdf();
    void exportar_contador();
    void reimprimir();
    void mas_tickets();

    const ReporteVentas& reporte() const { return reporte_; }

private:
    QWidget* construir_periodo();
    QWidget* construir_tickets();
    QTableWidget* nueva_tabla(const QStringList& columnas);
    void atajo(const QString& texto, const std::function<std::pair<QDate, QDate>(QDate)>& periodo, QWidget* fila);
    void mostrar_reporte();
    void mostrar_cierres();
    void agregar_tickets(const std::vector<TicketVenta>& tickets);
    void mostrar_lineas();
    std::optional<long long> ticket_elegido() const;
    Periodo periodo_en_pantalla() const;
    // Runs an export or a reprint; a failure is told with its reason.
    void intentar(const QString& que, const std::function<void()>& trabajo);

    Entorno& entorno_;
    Periodo periodo_;
    ReporteVentas reporte_;
    std::optional<ClaveTicket> ultimo_ticket_;

    QDateEdit* desde_ = nullptr;
    QDateEdit* hasta_ = nullptr;
    QLabel* resumen_ = nullptr;
    GraficoBarras* por_hora_ = nullptr;
    GraficoBarras* mas_vendidos_ = nullptr;
    QTableWidget* productos_ = nullptr;
    QTableWidget* categorias_ = nullptr;
    QTableWidget* horas_ = nullptr;
    QTableWidget* cuentas_ = nullptr;
    QTableWidget* metodos_ = nullptr;
    QTableWidget* tickets_ = nullptr;
    QTableWidget* lineas_ = nullptr;
    QTableWidget* cierres_ = nullptr;
    QTableWidget* anulaciones_ = nullptr;
    QPushButton* mas_ = nullptr;
};

// Adds "📊 Ventas por período" to the menu; the window opens on its own,
// deleted when closed.
void agregar_ventas_periodo(QMenu& menu, Entorno& entorno, QWidget* dueno);
