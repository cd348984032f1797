#include "core/caja/reporte_arqueo.h"

#include "core/comun/centavos.h"
#include "core/documentos/renglones.h"

namespace {

constexpr double TOPE_PAGINA = 800;
constexpr double PIE_PAGINA = 100;
// Free text ends here, where the rule under the movements ends.
constexpr double MARGEN_DERECHO = 550;
// The totals below the movements take this much; they never split.
constexpr double ALTO_TOTALES = 175;

class Armador {
public:
    Diseno diseno{TamanoPagina::A4, {PaginaDiseno{}}};
    double y = TOPE_PAGINA;

    void poner(std::string texto, double x, Letra letra, double tamano, Alineacion alineacion = Alineacion::Izquierda)
    {
        diseno.paginas.back().textos.push_back({std::move(texto), x, y, letra, tamano, alineacion});
    }

    // A caption at the left and its amount ending at x 500.
    void fila(const std::string& rotulo, long long centavos, Letra letra, double tamano)
    {
        poner(rotulo, 50, letra, tamano);
        poner(pesos(centavos), 500, letra, tamano, Alineacion::Derecha);
    }

    // Free text from x in lines down to the right margin, each line on a
    // new page when the page is full.
    void parrafo(const std::string& texto, double x, double tamano, double interlinea)
    {
        const std::vector<std::string> renglones =
            partir_en_renglones(texto, Letra::Helvetica, tamano, MARGEN_DERECHO - x);
        for (std::size_t i = 0; i < renglones.size(); ++i) {
            if (i > 0) bajar(interlinea);
            poner(renglones[i], x, Letra::Helvetica, tamano);
        }
    }

    void nueva_pagina()
    {
        diseno.paginas.emplace_back();
        y = TOPE_PAGINA;
    }

    void bajar(double cuanto)
    {
        y -= cuanto;
        if (y < PIE_PAGINA) nueva_pagina();
    }
};

}  // namespace

std::string nombre_archivo_arqueo(const std::string& fecha, long long numero)
{
    return "arqueo_" + fecha + "_" + std::to_string(numero) + ".pdf";
}

Diseno disenar_reporte_arqueo(const Arqueo& a)
{
    Armador d;
    d.poner("ARQUEO DE CAJA N° " + std::to_string(a.numero), 300, Letra::HelveticaNegrita, 18, Alineacion::Centro);
    d.y = 760;
    d.poner("Fecha: " + a.fecha, 50, Letra::Helvetica, 12);
    d.poner("Hora: " + a.hora, 400, Letra::Helvetica, 12);
    d.y = 720;
    d.fila("Fondo inicial:", a.cuenta.fondo, Letra::Helvetica, 12);
    d.y = 695;
    d.fila("Ventas en efectivo:", a.cuenta.ventas_efectivo, Letra::Helvetica, 12);
    d.y = 655;
    d.poner("MOVIMIENTOS DE CAJA:", 50, Letra::HelveticaNegrita, 14);

    d.y = 630;
    if (a.cuenta.movimientos.empty()) {
        d.poner("Sin movimientos.", 70, Letra::Helvetica, 12);
        d.bajar(25);
    }
    for (const MovimientoCaja& m : a.cuenta.movimientos) {
        d.poner("• " + m.hora + " " + texto_tipo(m.tipo), 70, Letra::Helvetica, 12);
        d.poner(pesos(m.centavos), 500, Letra::Helvetica, 12, Alineacion::Derecha);
        // The reason on a line of its own, so that a long one never runs
        // over the amount.
        d.y -= 16;
        d.parrafo(m.motivo, 85, 11, 14);
        d.bajar(24);
    }

    if (d.y < ALTO_TOTALES) d.nueva_pagina();
    d.y -= 10;
    d.diseno.paginas.back().lineas.push_back({50, d.y, 550, d.y});
    d.y -= 30;
    d.fila("Esperado en caja:", a.esperado, Letra::HelveticaNegrita, 14);
    d.y -= 25;
    d.fila("Contado:", a.contado, Letra::HelveticaNegrita, 14);
    d.y -= 25;
    d.fila(std::string(etiqueta_diferencia(a.diferencia)) + ":", a.diferencia, Letra::HelveticaNegrita, 14);
    if (!a.nota.empty()) {
        d.y -= 35;
        d.parrafo("Nota: " + a.nota, 50, 12, 16);
    }
    return std::move(d.diseno);
}
