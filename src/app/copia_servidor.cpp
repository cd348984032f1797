/*
 * Copies the installation's SQLite file into the server that the settings name, and reports the
 * result both on standard output and in a dialog. Any exception ends in one error message and
 * false: from reading the settings, from the server check, or from the copy itself.
 */
#include "app/copia_servidor.h"

#include <iostream>
#include <stdexcept>

#include "core/comun/configuracion.h"
#include "store/esquema.h"
#include "store/motor/conexion.h"
#include "store/motor/copia_postgresql.h"

namespace {

const char* const TITULO = "Copiar al servidor";

}  // namespace

bool copiar_al_servidor(const Rutas& rutas, Dialogos& dialogos)
{
    QString informe;
    try {
        const std::string servidor = leer_base_datos(rutas.CONFIG_PATH, rutas.DB_PATH);
        // A setting that still names the SQLite file stops here, before the copy runs.
        if (!es_postgresql(servidor))
            throw std::runtime_error(
                "cafeteria.ini no nombra un servidor: escriba base_datos=postgresql y los "
                "datos del servidor (pg_servidor, pg_base, pg_usuario) antes de copiar.");
        int tablas = 0;
        // Each returned entry adds one line with the table's name and row count, and the count of
        // entries becomes the table total.
        for (const TablaCopiada& t : copiar_a_postgresql(rutas.DB_PATH, servidor, crear_y_actualizar_tablas)) {
            informe += QString::fromStdString("\n" + t.nombre + ": " + std::to_string(t.filas));
            ++tablas;
        }
        // The heading is built after the loop because it needs the table count; the per-table
        // lines gathered so far follow it.
        informe = QString("Se copiaron %1 tablas de %2 al servidor, con sus filas:")
                      .arg(tablas)
                      .arg(QString::fromStdString(rutas.DB_PATH))
                  + informe;
    } catch (const std::exception& e) {
        const QString motivo =
            QString("No se pudo copiar la base de datos al servidor:\n") + QString::fromUtf8(e.what());
        std::cout << motivo.toStdString() << std::endl;
        dialogos.error(nullptr, "Error", motivo);
        return false;
    }
    std::cout << informe.toStdString() << std::endl;
    dialogos.informacion(nullptr, TITULO, informe);
    return true;
}
