// Closing a forgotten day, offered once at start-up under the hidden root.

#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>

#include "app/inicio.h"
#include "store/caja/cierre_datos.h"
#include "ui/respaldo/respaldo_tras_cierre.h"

bool procesar_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha)
{
    try {
        // The total is summed again from the breakdown, and the query's own total is dropped, so
        // the report's total equals the sum of the lines it lists.
        DatosDia datos{0.0, obtener_datos_dia(rutas, fecha).desglose};
        for (const auto& [metodo, monto] : datos.desglose) datos.total += monto;
        // This check runs before the positive test: an infinite sum would pass that test and be
        // reported, and a NaN would be mistaken for a day without sales.
        if (!totales_finitos(datos)) throw std::runtime_error(TOTAL_DIA_DESBORDADO);
        // Zero, negative and NaN totals all skip the closing and return false.
        if (!(datos.total > 0)) return false;
        // The report is written before the closing is recorded: if writing fails, the day stays
        // unclosed and the next start-up offers it again.
        generar_pdf_cierre(rutas, reloj, fecha, datos.total, datos.desglose, linea_cierre_z(rutas, fecha));
        registrar_cierre_db(rutas, reloj, fecha, datos.total);
        return true;
    } catch (const std::exception& e) {
        std::cout << "Error al procesar cierre: " << e.what() << std::endl;
        return false;
    }
}

void ofrecer_cierre_pendiente(Entorno& entorno, QWidget* raiz)
{
    // At most one day comes back: the earliest day before today that has payments and no closing.
    // If there is none, or the user declines, nothing else happens.
    const std::optional<std::string> dia = verificar_cierre_pendiente(entorno.rutas, entorno.reloj);
    if (!dia) return;
    const QString texto_dia = QString::fromStdString(*dia);
    if (!entorno.dialogos.pregunta(
            raiz, QStringLiteral("Cierre Pendiente"),
            QStringLiteral("El día %1 no fue cerrado.\n¿Desea generar el reporte ahora?").arg(texto_dia)))
        return;
    if (procesar_cierre(entorno.rutas, entorno.reloj, *dia)) {
        entorno.dialogos.informacion(raiz, QStringLiteral("Éxito"),
                                     QStringLiteral("Cierre de %1 generado correctamente.").arg(texto_dia));
        respaldar_tras_cierre(entorno, raiz);
    } else {
        // False also covers any failure, whose reason was printed only to standard output.
        entorno.dialogos.advertencia(raiz, QStringLiteral("Atención"),
                                     QStringLiteral("No se encontraron ventas para ese día."));
    }
}
