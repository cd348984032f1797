#pragma once
// Reading the sales detail over a period, and the closings' Z numbers.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/caja/reporte_ventas.h"
#include "core/comun/instalacion.h"
#include "store/consulta.h"

// A period whose sums pass what 64-bit cents can count.
constexpr const char* SUMAS_DESBORDADAS =
    "Las sumas del período son demasiado grandes para contarlas en centavos. Elija un período más corto.";

// Every figure of the period, read in one transaction so that they agree.
// Throws std::overflow_error with SUMAS_DESBORDADAS, or another Spanish
// reason, when a sum cannot be counted.
ReporteVentas leer_reporte_ventas(Conexion& c, const Periodo& periodo);
// The period's days with payments and no sales detail, in day order.
std::vector<DiaSinDetalle> leer_sin_detalle(Conexion& c, const Periodo& periodo);
// Two of its figures on their own.
std::vector<FilaTotal> leer_por_producto(Conexion& c, const Periodo& periodo);
std::array<HoraVentas, 24> leer_por_hora(Conexion& c, const Periodo& periodo);

// Where the next page of tickets starts: after this ticket.
struct ClaveTicket {
    std::string fecha;
    long long numero = 0;
};

// Up to `cuantos` tickets of the period in time order, after `despues` when
// given.
std::vector<TicketVenta> leer_pagina_tickets(Conexion& c, const Periodo& periodo,
                                             const std::optional<ClaveTicket>& despues, int cuantos);
std::optional<TicketVenta> leer_ticket(Conexion& c, long long numero);
std::vector<LineaVendida> leer_lineas_ticket(Conexion& c, long long numero);

// Every ticket, and every line, of the period in time order, handed over one
// at a time so that a long period never sits in memory whole.
void recorrer_tickets(Conexion& c, const Periodo& periodo, const std::function<void(const TicketVenta&)>& recibir);
void recorrer_lineas(Conexion& c, const Periodo& periodo, const std::function<void(const LineaVendida&)>& recibir);

// The accountant's two files of the period, "ventas_…csv" and "lineas_…csv"
// in `carpeta`: the days without detail first, said so in a row of their
// own, then every ticket and every line. Errors come as std::exception with
// a Spanish reason.
struct ArchivosContador {
    std::string tickets;
    std::string lineas;
};
ArchivosContador exportar_para_contador(Conexion& c, const std::string& carpeta, const Periodo& periodo);

std::vector<CierreZ> leer_cierres_z(Conexion& c, const Periodo& periodo);

// A row of cierres_z (numero, fecha, primer_ticket, ultimo_ticket).
CierreZ cierre_z_de(const Fila& f);
// The Z number a day has or would get now, with its first and last tickets.
CierreZ prever_cierre_z(Conexion& c, const std::string& fecha);
// The statements that give the day its Z number (kept when the day is
// closed again) and record its first and last tickets, for a transaction
// that also writes the closing itself; the last one returns the record.
std::vector<Paso> pasos_cierre_z(const std::string& fecha);
