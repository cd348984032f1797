/*
 * Lays out the daily closing report as positioned texts and one rule on A4 pages, then saves it as
 * a PDF under CIERRE_DIR. The payment methods are listed top-down, followed by the rule, the total
 * and the optional Z line.
 */
#include "core/caja/reporte_cierre.h"

#include "core/comun/dinero.h"

namespace {

std::string monto_reporte(double monto) { return "$ " + con_miles(monto); }

}  // namespace

Diseno disenar_reporte_cierre(const std::string& fecha, const std::string& hora, double total_general,
                              const Desglose& desglose_pagos, const std::string& linea_z)
{
    Diseno d{TamanoPagina::A4, {PaginaDiseno{}}};
    auto poner = [&d](std::string texto, double x, double y, Letra letra, double tamano,
                      Alineacion alineacion = Alineacion::Izquierda) {
        d.paginas.back().textos.push_back({std::move(texto), x, y, letra, tamano, alineacion});
    };

    double y = 800;
    // Centred on 300, which is not quite the middle of an A4 page (297.64).
    poner("CIERRE DE CAJA DIARIO", 300, y, Letra::HelveticaNegrita, 18, Alineacion::Centro);
    y = 760;
    poner("Fecha de reporte: " + fecha, 50, y, Letra::Helvetica, 12);
    poner("Hora: " + hora, 400, y, Letra::Helvetica, 12);
    y = 710;
    poner("DETALLE POR MÉTODO DE PAGO:", 50, y, Letra::HelveticaNegrita, 14);

    y = 680;
    // Each method takes 25 points. Once y drops below 100, a new page begins at 800, and the rule
    // and total follow on whichever page is last.
    for (const auto& [metodo, monto] : desglose_pagos) {
        poner("• " + metodo + ":", 70, y, Letra::Helvetica, 12);
        poner(monto_reporte(monto), 500, y, Letra::Helvetica, 12, Alineacion::Derecha);
        y -= 25;
        if (y < 100) {
            d.paginas.emplace_back();
            y = 800;
        }
    }

    y -= 10;
    d.paginas.back().lineas.push_back({50, y, 550, y});
    y -= 30;
    poner("TOTAL GENERAL DEL DÍA:", 50, y, Letra::HelveticaNegrita, 16);
    poner(monto_reporte(total_general), 500, y, Letra::HelveticaNegrita, 16, Alineacion::Derecha);
    // The Z line sits 30 points under the total; y itself is not moved.
    if (!linea_z.empty()) poner(linea_z, 50, y - 30, Letra::Helvetica, 12);
    return d;
}

std::string generar_pdf_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total_general,
                               const Desglose& desglose_pagos, const std::string& linea_z)
{
    crear_carpeta(rutas.CIERRE_DIR);
    std::string ruta = ruta_archivo(rutas.CIERRE_DIR, "cierre_" + fecha + ".pdf");
    // The printed time is read from the clock when the PDF is made, while the date is the one
    // passed in.
    const std::string hora = formatear(reloj.ahora(), FORMATO_HORA);
    guardar_diseno(disenar_reporte_cierre(fecha, hora, total_general, desglose_pagos, linea_z), ruta);
    return ruta;
}
