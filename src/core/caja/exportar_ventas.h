#pragma once
// The accountant's files: the period's tickets and lines as CSV that a
// spreadsheet opens as it is (UTF-8 with BOM, ";" between fields, CRLF,
// decimal comma, ISO dates), and the report's PDF, all under reportes/.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/caja/reporte_ventas.h"
#include "core/comun/instalacion.h"

class QSaveFile;

// "1234,50", "-0,05": cents with a decimal comma, no grouping.
std::string coma_decimal(long long centavos);

// One field of a row: a text, or a number that the spreadsheet must read as
// a number (a ticket number, an amount, negative ones too).
struct CampoCsv {
    std::string texto;
    bool es_numero = false;
};

CampoCsv texto_csv(std::string texto);
CampoCsv numero_csv(long long numero);
// An amount as a number: coma_decimal.
CampoCsv importe_csv(long long centavos);

// Whether a text would run as a formula in a spreadsheet: it begins with a
// tab or a carriage return, or its first character after any blanks is =,
// +, - or @.
bool parece_formula(const std::string& valor);

// One field as RFC 4180 quotes it (in quotes when it holds ";", a quote or a
// line break; quotes doubled). A text that parece_formula gets a leading '
// first, so a spreadsheet never runs it; a number is written as it is.
std::string campo_csv(const CampoCsv& campo);

// The fields joined by ";" and ended by CRLF.
std::string fila_csv(const std::vector<CampoCsv>& campos);

std::vector<CampoCsv> campos_ticket(const TicketVenta& t);
// The price is what the line charged before the discount (its part of an
// equal share, precios_de_cuota), the last field marca_cuota.
std::vector<CampoCsv> campos_linea(const LineaVendida& l);
// A day without sales detail in each file: in the tickets' file one row
// per payment method with its day, "Pagos sin detalle por línea (N pagos)"
// as the client and the amount as the total; in the lines' file one row
// with the day's amount.
std::vector<std::vector<CampoCsv>> filas_sin_detalle(const DiaSinDetalle& d);
std::vector<CampoCsv> linea_sin_detalle(const DiaSinDetalle& d);
extern const std::vector<std::string> CABECERA_TICKETS;
extern const std::vector<std::string> CABECERA_LINEAS;

// A file written under a temporary name and put in place by rename only
// when terminar() succeeds: a failure midway leaves nothing under the final
// name. Errors come as std::runtime_error with a Spanish reason.
class ArchivoAtomico {
public:
    explicit ArchivoAtomico(const std::string& ruta);
    ~ArchivoAtomico();
    ArchivoAtomico(const ArchivoAtomico&) = delete;
    ArchivoAtomico& operator=(const ArchivoAtomico&) = delete;

    void escribir(const std::string& bytes);
    void terminar();

private:
    std::string ruta_;
    std::unique_ptr<QSaveFile> archivo_;
};

// Hands every row of a file, one at a time, to the function it is given.
using FuenteFilas = std::function<void(const std::function<void(const std::vector<CampoCsv>&)>&)>;

// Writes the BOM, the header and every row of the source through an
// ArchivoAtomico.
void escribir_csv(const std::string& ruta, const std::vector<std::string>& cabecera, const FuenteFilas& fuente);

// "reportes" under the base folder, created when missing.
std::string carpeta_reportes(const Rutas& rutas);
// "{prefijo}_{desde}_{hasta}.{extension}"
std::string nombre_exportacion(const std::string& prefijo, const Periodo& p, const std::string& extension);

// The report's PDF, written under a temporary name then renamed; returns its path.
std::string exportar_pdf_ventas(const std::string& carpeta, const Periodo& p, const ReporteVentas& r);
