/*
 * Reads PDFs back through poppler's C++ interface. leer_pdf opens the file once and collects its
 * fonts, then each page's size and words, turning poppler's top-down word boxes into baselines
 * measured from the bottom. renglon and palabra search one page of that result. hay_tinta opens
 * the file again and renders a page to test one pixel.
 */
#include "soporte/lector_pdf.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <gtest/gtest.h>

namespace {

// Poppler's word box reaches from the ascender to the descender; the
// standard Helvetica fonts descend 0.207 of their size below the baseline.
constexpr double DESCENSO_HELVETICA = 0.207;

std::string utf8(const poppler::ustring& u)
{
    const poppler::byte_array bytes = u.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<poppler::document> abrir(const std::string& ruta)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(ruta));
    // The null document is still returned, so callers give back empty results.
    if (!doc) ADD_FAILURE() << "no se pudo leer el PDF " << ruta;
    return doc;
}

}  // namespace

PdfLeido leer_pdf(const std::string& ruta)
{
    PdfLeido leido;
    auto doc = abrir(ruta);
    if (!doc) return leido;
    for (const poppler::font_info& f : doc->fonts()) leido.fuentes.push_back({f.name(), f.is_embedded()});
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        PaginaLeida pagina;
        pagina.ancho = p->page_rect().width();
        pagina.alto = p->page_rect().height();
        for (const poppler::text_box& caja : p->text_list(poppler::page::text_list_include_font)) {
            const poppler::rectf r = caja.bbox();
            const double tamano = caja.get_font_size();
            // Flips poppler's top-down bottom edge and adds the descent: on an 842-point page, a
            // 10-point word whose box ends 100 points down gets base 842 - 100 + 2.07 = 744.07.
            pagina.palabras.push_back({utf8(caja.text()), r.x(), r.right(),
                                       pagina.alto - r.bottom() + DESCENSO_HELVETICA * tamano, caja.get_font_name(),
                                       tamano});
        }
        leido.paginas.push_back(std::move(pagina));
    }
    return leido;
}

std::string renglon(const PaginaLeida& pagina, double y)
{
    std::vector<PalabraLeida> en_y;
    for (const PalabraLeida& p : pagina.palabras)
        if (std::fabs(p.base - y) < 0.5) en_y.push_back(p);
    // Order on the line comes from x alone.
    std::sort(en_y.begin(), en_y.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    std::string texto;
    for (const PalabraLeida& p : en_y) texto += (texto.empty() ? "" : " ") + p.texto;
    return texto;
}

PalabraLeida palabra(const PaginaLeida& pagina, const std::string& texto)
{
    for (const PalabraLeida& p : pagina.palabras)
        if (p.texto == texto) return p;
    ADD_FAILURE() << "no está la palabra " << texto;
    // A default word, with empty text and zero coordinates, lets the test go on after the failure.
    return {};
}

bool hay_tinta(const std::string& ruta, int indice_pagina, double x, double y)
{
    auto doc = abrir(ruta);
    if (!doc) return false;
    std::unique_ptr<poppler::page> p(doc->create_page(indice_pagina));
    poppler::page_renderer pintor;
    pintor.set_image_format(poppler::image::format_gray8);
    // Twice the point resolution, so a 1-point line covers whole pixel rows.
    const poppler::image imagen = pintor.render_page(p.get(), 144, 144);
    // At 144 dpi a point is two pixels, and rows count from the top: y 100 on an 842-point page is
    // row 1484.
    const int fila = static_cast<int>((p->page_rect().height() - y) * 2);
    const int columna = static_cast<int>(x * 2);
    const auto* pixel = reinterpret_cast<const unsigned char*>(imagen.const_data())
                        + static_cast<std::ptrdiff_t>(fila) * imagen.bytes_per_row() + columna;
    // In gray8 a value below 128 counts as dark.
    return *pixel < 128;
}
