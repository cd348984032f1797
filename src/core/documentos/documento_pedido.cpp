#include "core/documentos/documento_pedido.h"

#include <QChar>
#include <QList>
#include <QString>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "core/comun/reloj.h"
#include "core/venta/pedido.h"

namespace {

// Every page's texts start here, below the top margin.
constexpr double ARRIBA = 750;
// A product or observation line is never drawn below this height.
constexpr double PIE_RENGLON = 80;
// A summary line keeps its place as long as the page holds it whole: the
// descenders of Helvetica reach 0.207 of the size below the baseline.
constexpr double TAMANO_RESUMEN = 12;
constexpr double PIE_RESUMEN = 0.207 * TAMANO_RESUMEN;
// The observation heading needs room for itself and a first line.
constexpr double PIE_OBSERVACION = 120;

bool se_conserva(char32_t c) { return QChar::isLetterOrNumber(c) || c == U' ' || c == U'_'; }

bool solo_espacios(const std::string& texto)
{
    return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).trimmed().isEmpty();
}

// Split at every line feed; empty lines count, a trailing feed gives one.
std::vector<std::string> renglones(const std::string& texto)
{
    std::vector<std::string> partes;
    std::size_t desde = 0;
    for (std::size_t salto; (salto = texto.find('\n', desde)) != std::string::npos; desde = salto + 1)
        partes.push_back(texto.substr(desde, salto - desde));
    partes.push_back(texto.substr(desde));
    return partes;
}

// Places texts top-down on the current page and starts a new page, at the
// top, when the next text would fall below the given limit.
class Maqueta {
public:
    Maqueta() { diseno_.paginas.emplace_back(); }

    double y = ARRIBA;

    void poner(std::string texto, double x, Letra letra, double tamano)
    {
        diseno_.paginas.back().textos.push_back({std::move(texto), x, y, letra, tamano});
    }

    void pasar_pagina_si_baja_de(double limite)
    {
        if (y >= limite) return;
        diseno_.paginas.emplace_back();
        y = ARRIBA;
    }

    Diseno terminar() { return std::move(diseno_); }

private:
    Diseno diseno_{TamanoPagina::Carta, {}};
};

void poner_cabecera(Maqueta& m, const DatosDocumento& datos, const std::tm& momento)
{
    m.poner(palabra_tipo(datos.es_precuenta), 200, Letra::HelveticaNegrita, 16);
    if (datos.copia) m.poner("COPIA", 400, Letra::HelveticaNegrita, 16);
    m.y -= 40;
    m.poner("Cliente / Mesa: " + datos.cliente, 50, Letra::Helvetica, 12);
    m.y -= 20;
    m.poner("Fecha: " + formatear(momento, FORMATO_FECHA_TICKET), 50, Letra::Helvetica, 12);
    if (datos.metodo_pago && !datos.metodo_pago->empty()) {
        m.y -= 20;
        m.poner("Método de Pago: " + *datos.metodo_pago, 50, Letra::Helvetica, 12);
    }
    m.y -= 40;
    m.poner("Productos:", 50, Letra::Helvetica, 12);
    m.y -= 20;
}

void poner_productos(Maqueta& m, const std::vector<LineaDocumento>& lineas)
{
    for (const LineaDocumento& l : lineas) {
        m.pasar_pagina_si_baja_de(PIE_RENGLON);
        m.poner(texto_linea(l.nombre, l.precio), 60, Letra::Helvetica, 12);
        m.y -= 20;
    }
}

void poner_resumen(Maqueta& m, const DatosDocumento& datos)
{
    const ImportePedido importe = importe_documento(datos);
    // The summary follows the last product line; only a line that would
    // reach past the page's bottom edge goes to a new page.
    auto resumen = [&m](std::string texto, Letra letra, double paso) {
        m.pasar_pagina_si_baja_de(PIE_RESUMEN);
        m.poner(std::move(texto), 50, letra, TAMANO_RESUMEN);
        m.y -= paso;
    };
    m.y -= 10;
    resumen("Subtotal: $" + texto_centavos(importe.subtotal), Letra::Helvetica, 20);
    if (datos.descuento > 0)
        resumen("Descuento (" + std::to_string(datos.descuento) + "%): -$" + texto_centavos(importe.descuento),
                Letra::Helvetica, 20);
    resumen("TOTAL: $" + texto_centavos(importe.total), Letra::HelveticaNegrita, 30);
    if (datos.es_precuenta) resumen("*** DOCUMENTO NO VÁLIDO COMO FACTURA ***", Letra::HelveticaNegrita, 30);
}

void poner_observacion(Maqueta& m, const std::string& observacion)
{
    if (solo_espacios(observacion)) return;
    m.pasar_pagina_si_baja_de(PIE_OBSERVACION);
    m.poner("Observación:", 50, Letra::HelveticaNegrita, 12);
    m.y -= 20;
    for (std::string& renglon : renglones(observacion)) {
        m.pasar_pagina_si_baja_de(PIE_RENGLON);
        m.poner(std::move(renglon), 60, Letra::Helvetica, 11);
        m.y -= 15;
    }
}

}  // namespace

const char* palabra_tipo(bool es_precuenta) { return es_precuenta ? "PRECUENTA" : "TICKET"; }

ImportePedido importe_documento(const DatosDocumento& datos)
{
    double subtotal = 0.0;
    for (const LineaDocumento& l : datos.lineas) subtotal += l.precio;
    ImportePedido importe = importe_pedido(subtotal, datos.descuento);
    // A part of a split table, and its reprint, show what the part was
    // charged; the discount is what lies between.
    if (datos.total_centavos) {
        importe.total = *datos.total_centavos;
        importe.descuento = restar_centavos(importe.subtotal, importe.total);
    }
    return importe;
}

namespace {

std::size_t bytes_utf8(const std::u32string& texto)
{
    std::size_t n = 0;
    for (char32_t c : texto) n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    return n;
}

}  // namespace

std::string limpiar_cliente(const std::string& cliente)
{
    std::u32string limpio;
    for (char32_t c : QString::fromUtf8(cliente.data(), static_cast<qsizetype>(cliente.size())).toUcs4())
        if (se_conserva(c)) limpio += c;
    // Cut by characters, never inside one, before the trailing spaces go;
    // the byte limit keeps names of three- and four-byte scripts within the
    // 255 bytes that Linux file systems allow for a whole file name.
    if (limpio.size() > LARGO_MAXIMO_CLIENTE) limpio.resize(LARGO_MAXIMO_CLIENTE);
    while (bytes_utf8(limpio) > BYTES_MAXIMOS_CLIENTE) limpio.pop_back();
    while (!limpio.empty() && limpio.back() == U' ') limpio.pop_back();
    for (char32_t& c : limpio)
        if (c == U' ') c = U'_';
    return QString::fromUcs4(limpio.data(), static_cast<qsizetype>(limpio.size())).toStdString();
}

std::string nombre_archivo_documento(const DatosDocumento& datos, const std::tm& momento)
{
    return std::string(palabra_tipo(datos.es_precuenta)) + "_" + limpiar_cliente(datos.cliente) + "_"
           + formatear(momento, FORMATO_SELLO_ARCHIVO) + (datos.copia ? "_COPIA" : "") + ".pdf";
}

Diseno disenar_documento_pedido(const DatosDocumento& datos, const std::tm& momento)
{
    Maqueta m;
    poner_cabecera(m, datos, momento);
    poner_productos(m, datos.lineas);
    poner_resumen(m, datos);
    poner_observacion(m, datos.observacion);
    return m.terminar();
}

std::string escribir_documento_pedido(const Rutas& rutas, const DatosDocumento& datos, const std::tm& momento)
{
    const std::string& carpeta = datos.es_precuenta ? rutas.PRECUENTAS_DIR : rutas.TICKETS_DIR;
    crear_carpeta(carpeta);
    std::string ruta = ruta_archivo(carpeta, nombre_archivo_documento(datos, momento));
    guardar_diseno(disenar_documento_pedido(datos, momento), ruta);
    return ruta;
}
