/*
 * Turns the period's tickets and lines into CSV rows and writes them, and writes the sales
 * report's PDF. Each value becomes a CampoCsv; fila_csv joins a row's fields through campo_csv,
 * which guards and quotes texts. escribir_csv streams the BOM, a header and a FuenteFilas's rows
 * into an ArchivoAtomico and commits it after the last block. The PDF instead is saved under a
 * ".tmp" name and renamed onto the final one.
 */
#include "core/caja/exportar_ventas.h"

#include <stdexcept>
#include <string_view>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/comun/centavos.h"

namespace {

const char BOM[] = "\xEF\xBB\xBF";

std::string carpeta_de(const std::string& ruta)
{
    return QFileInfo(QString::fromStdString(ruta)).absolutePath().toStdString();
}

// Every write failure ends here. The reason is worked out afterwards from the state of the
// target's folder, so a failure in a folder that exists and is writable is always reported as the
// disk refusing the data.
[[noreturn]] void no_se_pudo(const std::string& ruta, const char* que)
{
    const QFileInfo carpeta(QString::fromStdString(carpeta_de(ruta)));
    std::string motivo;
    if (!carpeta.exists())
        motivo = "la carpeta no existe";
    else if (!carpeta.isWritable())
        motivo = "no hay permiso para escribir en la carpeta";
    else
        motivo = "el disco no aceptó los datos";
    throw std::runtime_error(std::string("No se pudo ") + que + " " + ruta + ": " + motivo + ".");
}

std::string fecha_de(const std::string& momento) { return momento.substr(0, 10); }
// Splits a "%Y-%m-%d %H:%M:%S" stamp: characters 0 to 9 are the date and everything from index 11
// on is the time. A stamp of 11 characters or fewer yields an empty time.
std::string hora_de(const std::string& momento) { return momento.size() > 11 ? momento.substr(11) : ""; }

}  // namespace

std::string coma_decimal(long long centavos)
{
    std::string t = texto_centavos(centavos);
    t[t.find('.')] = ',';
    return t;
}

CampoCsv texto_csv(std::string texto) { return {std::move(texto), false}; }
CampoCsv numero_csv(long long numero) { return {std::to_string(numero), true}; }
CampoCsv importe_csv(long long centavos) { return {coma_decimal(centavos), true}; }

// Example: " =SUMA(A1)" skips one blank and finds '=', so it counts as a formula. "-5" counts too,
// which is why importe_csv marks amounts as numbers so campo_csv never checks them.
bool parece_formula(const std::string& valor)
{
    if (valor.empty()) return false;
    if (valor[0] == '\t' || valor[0] == '\r') return true;
    // A spreadsheet skips the blanks in front of a formula.
    const auto primero = valor.find_first_not_of(" \t\r\n");
    return primero != std::string::npos && std::string_view("=+-@").find(valor[primero]) != std::string_view::npos;
}

std::string campo_csv(const CampoCsv& campo)
{
    std::string v = campo.texto;
    // The apostrophe goes in before the quoting test, so it lands inside the quotes when both
    // apply: the text "=a;b" is written as "'=a;b" in quotes.
    if (!campo.es_numero && parece_formula(v)) v.insert(0, "'");
    if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
    std::string citado = "\"";
    for (char c : v) {
        if (c == '"') citado += '"';
        citado += c;
    }
    return citado + '"';
}

std::string fila_csv(const std::vector<CampoCsv>& campos)
{
    std::string fila;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) fila += ';';
        fila += campo_csv(campos[i]);
    }
    return fila + "\r\n";
}

const std::vector<std::string> CABECERA_TICKETS = {"número", "fecha",  "hora",     "mesa",      "cliente",
                                                   "cuenta", "método", "subtotal", "descuento", "total"};
const std::vector<std::string> CABECERA_LINEAS = {"número", "producto", "categoría", "precio", "importe", "cuota"};

std::vector<CampoCsv> campos_ticket(const TicketVenta& t)
{
    // The discount column is subtotal minus total, not the ticket's descuento field. A ticket
    // without a table gets an empty mesa.
    return {numero_csv(t.numero),
            texto_csv(fecha_de(t.fecha)),
            texto_csv(hora_de(t.fecha)),
            texto_csv(t.mesa.value_or("")),
            texto_csv(t.cliente),
            texto_csv(t.cuenta),
            texto_csv(t.metodo),
            importe_csv(t.subtotal_centavos),
            importe_csv(t.subtotal_centavos - t.total_centavos),
            importe_csv(t.total_centavos)};
}

std::vector<CampoCsv> campos_linea(const LineaVendida& l)
{
    return {numero_csv(l.numero),           texto_csv(l.producto),           texto_csv(nombre_categoria(l.categoria)),
            importe_csv(l.precio_centavos), importe_csv(l.importe_centavos), texto_csv(marca_cuota(l))};
}

std::vector<std::vector<CampoCsv>> filas_sin_detalle(const DiaSinDetalle& d)
{
    std::vector<std::vector<CampoCsv>> filas;
    for (const FilaTotal& m : d.por_metodo) {
        // With cantidad 3 the client field reads "Pagos sin detalle por línea (3 pagos)". The ten
        // fields line up with CABECERA_TICKETS: the method goes under método and the amount under
        // total.
        const std::string que = std::string(SIN_DETALLE) + " (" + std::to_string(m.cantidad) + " pagos)";
        filas.push_back({texto_csv(""), texto_csv(d.dia), texto_csv(""), texto_csv(""), texto_csv(que), texto_csv(""),
                         texto_csv(m.nombre), texto_csv(""), texto_csv(""), importe_csv(m.centavos)});
    }
    return filas;
}

std::vector<CampoCsv> linea_sin_detalle(const DiaSinDetalle& d)
{
    // Six fields, one per CABECERA_LINEAS column: the day's text goes in the product column and
    // the amount under importe.
    return {texto_csv(""),           texto_csv(std::string(SIN_DETALLE) + " del " + d.dia),
            texto_csv(""),           texto_csv(""),
            importe_csv(d.centavos), texto_csv("")};
}

ArchivoAtomico::ArchivoAtomico(const std::string& ruta)
    : ruta_(ruta), archivo_(std::make_unique<QSaveFile>(QString::fromStdString(ruta)))
{
    // Never written in place: the temporary file is renamed at the end.
    archivo_->setDirectWriteFallback(false);
    // A folder that is missing or read-only makes open fail, and the constructor throws.
    if (!archivo_->open(QIODevice::WriteOnly)) no_se_pudo(ruta_, "crear el archivo");
}

ArchivoAtomico::~ArchivoAtomico() = default;

void ArchivoAtomico::escribir(const std::string& bytes)
{
    const auto largo = static_cast<qint64>(bytes.size());
    if (archivo_->write(bytes.data(), largo) != largo) no_se_pudo(ruta_, "escribir el archivo");
}

void ArchivoAtomico::terminar()
{
    if (!archivo_->commit()) no_se_pudo(ruta_, "guardar el archivo");
}

std::string carpeta_reportes(const Rutas& rutas)
{
    std::string carpeta = ruta_archivo(rutas.BASE_DIR, "reportes");
    crear_carpeta(carpeta);
    return carpeta;
}

std::string nombre_exportacion(const std::string& prefijo, const Periodo& p, const std::string& extension)
{
    return prefijo + "_" + p.desde + "_" + p.hasta + "." + extension;
}

std::string exportar_pdf_ventas(const std::string& carpeta, const Periodo& p, const ReporteVentas& r)
{
    std::string ruta = ruta_archivo(carpeta, nombre_exportacion("ventas", p, "pdf"));
    const std::string temporal = ruta + ".tmp";
    try {
        guardar_diseno(disenar_reporte_ventas(p, r), temporal);
    } catch (const std::exception&) {
        // Any exception from laying out or saving the PDF becomes a runtime_error whose reason
        // comes from the folder. The partial temporary file is deleted first.
        QFile::remove(QString::fromStdString(temporal));
        no_se_pudo(ruta, "escribir el reporte");
    }
    // QFile::rename refuses to overwrite an existing file, so an earlier export of the same period
    // is deleted first.
    QFile::remove(QString::fromStdString(ruta));
    if (!QFile::rename(QString::fromStdString(temporal), QString::fromStdString(ruta))) {
        QFile::remove(QString::fromStdString(temporal));
        no_se_pudo(ruta, "guardar el reporte");
    }
    return ruta;
}

void escribir_csv(const std::string& ruta, const std::vector<std::string>& cabecera, const FuenteFilas& fuente)
{
    ArchivoAtomico archivo(ruta);
    std::vector<CampoCsv> titulos;
    titulos.reserve(cabecera.size());
    for (const std::string& t : cabecera) titulos.push_back(texto_csv(t));
    // The BOM and the header start the first block, so a source with no rows still yields a file
    // with both.
    std::string bloque = BOM + fila_csv(titulos);
    // Written in blocks: a long period's file never sits in memory whole.
    constexpr std::size_t BLOQUE = 1 << 16;
    fuente([&](const std::vector<CampoCsv>& campos) {
        bloque += fila_csv(campos);
        // BLOQUE is 65536 bytes. The block is written once it reaches that size, so a written
        // block is at most one row past it.
        if (bloque.size() < BLOQUE) return;
        archivo.escribir(bloque);
        bloque.clear();
    });
    // Writes whatever the last rows left, possibly nothing, before terminar commits. An exception
    // from the source skips both, leaving the file uncommitted.
    archivo.escribir(bloque);
    archivo.terminar();
}
