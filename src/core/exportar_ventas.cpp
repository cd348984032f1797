/*
 * Turns a sales report into export files: a PDF laid out by disenar_reporte_ventas, and CSV files
 * of tickets or sold lines, named after the period and kept in the "reportes" folder. Both kinds
 * are written to a temporary file first and put under the final name only at the end, so a failed
 * export leaves no half-written file there. Every failure becomes a std::runtime_error with a
 * Spanish reason. CSV rows are built field by field with campo_csv, joined by fila_csv and
 * streamed through ArchivoAtomico, which must be finished with terminar or its data is dropped.
 */
#include "core/exportar_ventas.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/centavos.h"

namespace {

const char BOM[] = "\xEF\xBB\xBF";

std::string carpeta_de(const std::string& ruta)
{
    return QFileInfo(QString::fromStdString(ruta)).absolutePath().toStdString();
}

// Always throws. The reason is guessed from the target folder: it is missing, or it is not
// writable, and otherwise the disk is blamed.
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

// The date is the first ten characters of the moment. hora_de takes whatever follows the separator
// at index 10, or nothing when the moment holds no more than eleven characters.
std::string fecha_de(const std::string& momento) { return momento.substr(0, 10); }
std::string hora_de(const std::string& momento) { return momento.size() > 11 ? momento.substr(11) : ""; }

}  // namespace

std::string coma_decimal(long long centavos)
{
    // Replaces the first '.' of texto_centavos's text with a comma, the decimal mark of the
    // exported files.
    std::string t = texto_centavos(centavos);
    t[t.find('.')] = ',';
    return t;
}

std::string campo_csv(const std::string& valor)
{
    std::string v = valor;
    // A value starting with =, +, -, @, tab or carriage return gets a leading apostrophe, so a
    // spreadsheet reads it as text and not as a formula.
    if (!v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@' || v[0] == '\t' || v[0] == '\r'))
        v.insert(0, "'");
    // Only a field holding the separator, a quote or a line break is quoted. Inside it each quote
    // is doubled, so ab"c;d becomes "ab""c;d".
    if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
    std::string citado = "\"";
    for (char c : v) {
        if (c == '"') citado += '"';
        citado += c;
    }
    return citado + '"';
}

std::string fila_csv(const std::vector<std::string>& campos)
{
    std::string fila;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) fila += ';';
        fila += campo_csv(campos[i]);
    }
    // Fields are separated by ';' and each row ends in CR LF.
    return fila + "\r\n";
}

const std::vector<std::string> CABECERA_TICKETS = {"número", "fecha",  "hora",     "mesa",      "cliente",
                                                   "cuenta", "método", "subtotal", "descuento", "total"};
const std::vector<std::string> CABECERA_LINEAS = {"número", "producto", "categoría", "precio", "importe"};

std::vector<std::string> campos_ticket(const TicketVenta& t)
{
    return {std::to_string(t.numero),
            fecha_de(t.fecha),
            hora_de(t.fecha),
            t.mesa.value_or(""),
            t.cliente,
            t.cuenta,
            t.metodo,
            coma_decimal(t.subtotal_centavos),
            coma_decimal(t.subtotal_centavos - t.total_centavos),
            coma_decimal(t.total_centavos)};
}

std::vector<std::string> campos_linea(const LineaVendida& l)
{
    return {std::to_string(l.numero), l.producto, nombre_categoria(l.categoria), coma_decimal(l.precio_centavos),
            coma_decimal(l.importe_centavos)};
}

ArchivoAtomico::ArchivoAtomico(const std::string& ruta)
    : ruta_(ruta), archivo_(std::make_unique<QSaveFile>(QString::fromStdString(ruta)))
{
    // Never written in place: the temporary file is renamed at the end.
    archivo_->setDirectWriteFallback(false);
    // A failed open throws at once, so a constructed object always has its temporary file open.
    if (!archivo_->open(QIODevice::WriteOnly)) no_se_pudo(ruta_, "crear el archivo");
}

// Destroying the QSaveFile without a commit drops the temporary file and leaves any earlier file
// at the path untouched.
ArchivoAtomico::~ArchivoAtomico() = default;

void ArchivoAtomico::escribir(const std::string& bytes)
{
    const auto largo = static_cast<qint64>(bytes.size());
    if (archivo_->write(bytes.data(), largo) != largo) no_se_pudo(ruta_, "escribir el archivo");
}

void ArchivoAtomico::terminar()
{
    // commit moves the temporary file over the path. Only from here on does the new content
    // replace the old.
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
    // The prefix "ventas" with the extension "pdf" gives ventas_<desde>_<hasta>.pdf.
    return prefijo + "_" + p.desde + "_" + p.hasta + "." + extension;
}

std::string exportar_pdf_ventas(const std::string& carpeta, const Periodo& p, const ReporteVentas& r)
{
    std::string ruta = ruta_archivo(carpeta, nombre_exportacion("ventas", p, "pdf"));
    const std::string temporal = ruta + ".tmp";
    try {
        guardar_diseno(disenar_reporte_ventas(p, r), temporal);
    } catch (const std::exception&) {
        QFile::remove(QString::fromStdString(temporal));
        no_se_pudo(ruta, "escribir el reporte");
    }
    // QFile::rename does not replace an existing file, so the previous export is removed first.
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
    // The BOM goes once, before the header row.
    std::string bloque = BOM + fila_csv(cabecera);
    // Written in blocks: a long period's file never sits in memory whole.
    constexpr std::size_t BLOQUE = 1 << 16;
    fuente([&](const std::vector<std::string>& campos) {
        bloque += fila_csv(campos);
        // Rows pile up until the block reaches 64 KiB. The block is then written and the buffer
        // reused.
        if (bloque.size() < BLOQUE) return;
        archivo.escribir(bloque);
        bloque.clear();
    });
    // The last partial block is written before the commit; for a period with no rows it holds only
    // the header. An exception from fuente or from a write skips terminar, so the temporary file
    // is dropped.
    archivo.escribir(bloque);
    archivo.terminar();
}
