#include "ui/caja/cierre_hoy.h"

#include <exception>

#include <QString>

#include "core/comun/dinero.h"
#include "store/caja/cierre_datos.h"
#include "store/caja/reporte_ventas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/respaldo/respaldo_tras_cierre.h"

namespace {

QString con_motivo(const char* mensaje, const std::exception& e)
{
    return QString::fromUtf8(mensaje) + QString::fromUtf8(e.what());
}

}  // namespace

void ejecutar_cierre_hoy(Entorno& entorno, QWidget* ventana, const ConsultaJuntas& consultar)
{
    Dialogos& dialogos = entorno.dialogos;
    const std::string hoy = formatear(entorno.reloj.ahora(), FORMATO_DIA);

    DatosDia datos;
    try {
        datos = obtener_datos_dia(entorno.rutas, hoy);
    } catch (const std::exception& e) {
        dialogos.error(ventana, QStringLiteral("Error"), con_motivo("No se pudieron leer los pagos del día:\n", e));
        return;
    }
    if (!totales_finitos(datos)) {
        dialogos.error(ventana, QStringLiteral("Error"),
                       QStringLiteral("No se pudo cerrar la caja:\n") + QString::fromUtf8(TOTAL_DIA_DESBORDADO));
        return;
    }
    // Only a total of exactly 0 is refused: a negative day is still closed.
    // Its fully discounted tickets still get their Z, so that no numbered
    // ticket is left out of every Z.
    if (datos.total == 0) {
        try {
            if (dia_con_tickets(entorno.rutas, hoy)) consultar(pasos_cierre_z(hoy), {});
        } catch (const std::exception& e) {
            dialogos.error(ventana, QStringLiteral("Error"), no_se_pudo_abrir(e));
            return;
        }
        dialogos.informacion(ventana, QStringLiteral("Cierre"),
                             QStringLiteral("No hay ventas registradas el día de hoy."));
        return;
    }

    std::string ruta;
    std::string linea_z;
    try {
        linea_z = linea_cierre_z(entorno.rutas, hoy);
        ruta = generar_pdf_cierre(entorno.rutas, entorno.reloj, hoy, datos.total, datos.desglose, linea_z);
    } catch (const std::exception& e) {
        dialogos.error(ventana, QStringLiteral("Error"), con_motivo("No se pudo escribir el reporte de cierre:\n", e));
        return;
    }
    // Without a PDF viewer the closing still goes on.
    entorno.abridor.abrir(ruta);

    const std::string hora = formatear(entorno.reloj.ahora(), FORMATO_HORA);
    Resultado r;
    try {
        // The record and the Z land together: a failure has printed its
        // line, the report stands, and the day keeps its earlier record, if
        // any, or stays open to be closed again.
        r = consultar(pasos_registrar_cierre(hoy, datos.total, hora), {});
    } catch (const std::exception& e) {
        dialogos.error(ventana, QStringLiteral("Error"), no_se_pudo_abrir(e));
        return;
    }
    // Another terminal's closing of a forgotten day may have taken the
    // number foreseen: the report shows the one the day got.
    if (r.ok && linea_cierre_z_de(r.filas) != linea_z) {
        try {
            generar_pdf_cierre(entorno.rutas, entorno.reloj, hoy, datos.total, datos.desglose,
                               linea_cierre_z_de(r.filas));
        } catch (const std::exception& e) {
            dialogos.error(ventana, QStringLiteral("Error"),
                           con_motivo("No se pudo escribir el reporte de cierre:\n", e));
        }
    }
    dialogos.informacion(ventana, QStringLiteral("Cierre Exitoso"),
                         QString::fromStdString("Cierre actualizado y guardado en:\n" + ruta + "\nTotal: $"
                                                + texto_dinero(datos.total)));
    respaldar_tras_cierre(entorno, ventana);
}
