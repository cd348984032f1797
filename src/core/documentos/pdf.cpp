/*
 * Wraps libharu in DocumentoPdf. The constructor registers anotar_error, which stores libharu's
 * failures in error_, and the libharu calls go through comprobar, which turns a returned status or
 * a stored error into a std::runtime_error. Texts are converted from UTF-8 to WinAnsi bytes and
 * split into pieces that libharu accepts. A page must be started with nueva_pagina, and a font
 * chosen on it, before texts are drawn. Saving renders into memory and writes the file with
 * std::ofstream, so system errors come out with their reason.
 */
#include "core/documentos/pdf.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <QList>
#include <QString>

#include "core/comun/ruta_utf8.h"

namespace {

// Windows-1252 bytes 0x80..0x9F and the character each one stands for; the
// gaps (0) are bytes with no character.
constexpr char32_t WINANSI_80_9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byte_winansi(char32_t c)
{
    // In these ranges Unicode and Windows-1252 share their values, so the code point is the byte.
    // C0 controls, DEL and anything not matched become "?".
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (WINANSI_80_9F[i] != 0 && WINANSI_80_9F[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

void HPDF_STDCALL anotar_error(HPDF_STATUS codigo, HPDF_STATUS detalle, void* datos)
{
    // Called from inside libharu (C code): only record, never throw here.
    auto* error = static_cast<DocumentoPdf::ErrorHaru*>(datos);
    // Only the latest failure is kept; comprobar reads it and clears it.
    error->codigo = codigo;
    error->detalle = detalle;
}

std::string descripcion_haru(HPDF_STATUS codigo)
{
    switch (codigo) {
    case HPDF_FAILD_TO_ALLOC_MEM: return "memoria insuficiente";
    case HPDF_PAGE_INVALID_FONT_SIZE: return "tamaño de letra no válido";
    case HPDF_STRING_OUT_OF_RANGE: return "texto demasiado largo";
    case HPDF_REAL_OUT_OF_RANGE: return "valor numérico fuera de rango";
    case HPDF_PAGE_INVALID_SIZE: return "tamaño de página no válido";
    default: return "error interno de la biblioteca PDF";
    }
}

std::string motivo_sistema(int codigo)
{
    switch (codigo) {
    // errno left at 0: the stream failed without the system giving a reason.
    case 0: return "error desconocido del sistema";
    case ENOENT: return "la carpeta no existe";
    case EACCES:
    case EPERM: return "acceso denegado (puede que el archivo esté abierto en otro programa)";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "la unidad es de solo lectura";
    case EISDIR: return "existe una carpeta con ese nombre";
    case ENAMETOOLONG: return "el nombre del archivo es demasiado largo";
    default: return std::generic_category().message(codigo);
    }
}

std::runtime_error error_guardar(const std::string& ruta, int codigo)
{
    return std::runtime_error("No se pudo guardar el archivo " + ruta + ": " + motivo_sistema(codigo));
}

}  // namespace

std::string a_winansi(const std::string& utf8)
{
    // Composed form first, so that "e" plus a combining accent is one "é".
    const QString texto =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).normalized(QString::NormalizationForm_C);
    std::string bytes;
    // One byte per character, so the UTF-16 length is enough room.
    bytes.reserve(static_cast<std::size_t>(texto.size()));
    for (char32_t c : texto.toUcs4()) bytes += byte_winansi(c);
    return bytes;
}

namespace {

// libharu refuses a text longer than HPDF_LIMIT_MAX_STRING_LEN bytes; a longer
// one is shown in consecutive pieces, each continuing where the last ended.
std::vector<std::string> trozos_winansi(const std::string& utf8)
{
    const std::string bytes = a_winansi(utf8);
    std::vector<std::string> trozos;
    // Cutting at any byte never splits a character, since each WinAnsi character is one byte; an
    // empty text gives no pieces.
    for (std::size_t desde = 0; desde < bytes.size(); desde += HPDF_LIMIT_MAX_STRING_LEN)
        trozos.push_back(bytes.substr(desde, HPDF_LIMIT_MAX_STRING_LEN));
    return trozos;
}

}  // namespace

// error_ is declared before doc_, so it already exists when its address is handed to HPDF_New, and
// it outlives the HPDF_Free that doc_ runs.
DocumentoPdf::DocumentoPdf(TamanoPagina tamano) : doc_(HPDF_New(anotar_error, &error_)), tamano_(tamano)
{
    if (!doc_) throw std::runtime_error("Error al crear el PDF: memoria insuficiente");
}

void DocumentoPdf::comprobar(HPDF_STATUS estado, const char* que)
{
    if (estado == HPDF_OK && error_.codigo == HPDF_OK) return;
    // The callback's code wins over the returned status, since some calls return a handle or a
    // number rather than a status.
    const HPDF_STATUS codigo = error_.codigo != HPDF_OK ? error_.codigo : estado;
    const HPDF_STATUS detalle = error_.detalle;
    // Both libharu's record and this one are cleared, so the next call is not blamed for this
    // failure.
    HPDF_ResetError(doc_.get());
    error_ = {};
    char cifras[48];
    std::snprintf(cifras, sizeof cifras, " [código 0x%04X, detalle %u]", static_cast<unsigned>(codigo),
                  static_cast<unsigned>(detalle));
    throw std::runtime_error(std::string("Error al crear el PDF (") + que + "): " + descripcion_haru(codigo) + cifras);
}

HPDF_Page DocumentoPdf::pagina_actual(const char* que) const
{
    // Before the first nueva_pagina there is no page to draw on.
    if (!pagina_)
        throw std::runtime_error(std::string("Error al crear el PDF (") + que + "): no hay ninguna página empezada");
    return pagina_;
}

void DocumentoPdf::nueva_pagina()
{
    HPDF_Page pagina = HPDF_AddPage(doc_.get());
    comprobar(pagina ? HPDF_OK : HPDF_INVALID_PAGE, "nueva página");
    const bool a4 = tamano_ == TamanoPagina::A4;
    // A4 is 595.28 by 841.89 points, US Letter 612 by 792.
    comprobar(HPDF_Page_SetWidth(pagina, a4 ? 595.28f : 612.0f), "tamaño de página");
    comprobar(HPDF_Page_SetHeight(pagina, a4 ? 841.89f : 792.0f), "tamaño de página");
    // pagina_ changes only after both sizes succeed; a throw leaves the previous page current.
    pagina_ = pagina;
}

void DocumentoPdf::fuente(Letra letra, double tamano)
{
    HPDF_Page pagina = pagina_actual("tipo de letra");
    const char* nombre = letra == Letra::HelveticaNegrita ? "Helvetica-Bold" : "Helvetica";
    HPDF_Font f = HPDF_GetFont(doc_.get(), nombre, "WinAnsiEncoding");
    comprobar(f ? HPDF_OK : HPDF_INVALID_FONT, "tipo de letra");
    comprobar(HPDF_Page_SetFontAndSize(pagina, f, static_cast<HPDF_REAL>(tamano)), "tipo de letra");
}

void DocumentoPdf::texto(const std::string& utf8, double x, double y, Alineacion alineacion)
{
    HPDF_Page pagina = pagina_actual("texto");
    const std::vector<std::string> trozos = trozos_winansi(utf8);
    // An empty text draws nothing and needs no font.
    if (trozos.empty()) return;
    // Checked here, not left to libharu: a failure between BeginText and
    // EndText would leave the page unusable for the texts after it.
    if (!HPDF_Page_GetCurrentFont(pagina))
        throw std::runtime_error("Error al crear el PDF (texto): no se eligió el tipo de letra de la página");
    double inicio = x;
    if (alineacion != Alineacion::Izquierda) {
        double ancho = 0;
        for (const std::string& trozo : trozos) {
            ancho += HPDF_Page_TextWidth(pagina, trozo.c_str());
            // HPDF_Page_TextWidth returns a width, not a status, so only a failure reported
            // through the callback is checked.
            comprobar(HPDF_OK, "medir texto");
        }
        // Example: a text 100 points wide centred at x 300 starts at 250; aligned right, it starts
        // at 200.
        inicio = alineacion == Alineacion::Centro ? x - ancho / 2 : x - ancho;
    }
    comprobar(HPDF_Page_BeginText(pagina), "texto");
    comprobar(HPDF_Page_MoveTextPos(pagina, static_cast<HPDF_REAL>(inicio), static_cast<HPDF_REAL>(y)), "texto");
    // Each ShowText continues where the previous piece ended, so the pieces read as one text.
    for (const std::string& trozo : trozos) comprobar(HPDF_Page_ShowText(pagina, trozo.c_str()), "texto");
    comprobar(HPDF_Page_EndText(pagina), "texto");
}

void DocumentoPdf::linea(double x1, double y1, double x2, double y2)
{
    HPDF_Page pagina = pagina_actual("línea");
    comprobar(HPDF_Page_MoveTo(pagina, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1)), "línea");
    comprobar(HPDF_Page_LineTo(pagina, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2)), "línea");
    comprobar(HPDF_Page_Stroke(pagina), "línea");
}

void DocumentoPdf::guardar(const std::string& ruta)
{
    // libharu writes into memory and we write the file ourselves: its own
    // file writer neither reports the system's reason nor checks the close.
    comprobar(HPDF_SaveToStream(doc_.get()), "guardar");
    HPDF_UINT32 tamano = HPDF_GetStreamSize(doc_.get());
    // GetStreamSize returns a size, so only the callback can report its failure.
    comprobar(HPDF_OK, "guardar");
    std::string contenido(tamano, '\0');
    // ReadFromStream sets tamano to the bytes actually read, and that is the count written.
    comprobar(HPDF_ReadFromStream(doc_.get(), reinterpret_cast<HPDF_BYTE*>(contenido.data()), &tamano), "guardar");

    // Cleared first, so a failure for which the system set no code reads as unknown rather than as
    // an old errno.
    errno = 0;
    std::ofstream archivo(ruta_utf8(ruta), std::ios::binary | std::ios::trunc);
    if (!archivo) throw error_guardar(ruta, errno);
    archivo.write(contenido.data(), static_cast<std::streamsize>(tamano));
    // Checked after close, which flushes: a full disk may only show up here.
    archivo.close();
    if (!archivo) throw error_guardar(ruta, errno);
}
