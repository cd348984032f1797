/*
 * Runs the backup after a closing under a busy cursor and an application-modal progress window
 * without a cancel button, feeding the copy's progress to both the window and the optional
 * al_avanzar; a std::exception becomes a warning.
 */
#include "ui/respaldo/respaldo_tras_cierre.h"

#include <exception>

#include <QApplication>
#include <QProgressDialog>
#include <QString>

#include "store/respaldo/respaldo_datos.h"

namespace {

// Holds the wait cursor for its lifetime, so it is restored on every exit, thrown or not; it
// cannot be copied, so it restores once.
class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

constexpr int CIEN = 100;

}  // namespace

void respaldar_tras_cierre(Entorno& entorno, QWidget* ventana, const AlAvanzar& al_avanzar)
{
    try {
        // Declared inside the try, so the cursor and the progress window are gone before the
        // warning shows.
        const CursorOcupado cursor;
        // No cancel button: a copy left half-way is worth nothing.
        QProgressDialog progreso(QStringLiteral("Copiando la base de datos…"), QString(), 0, CIEN, ventana);
        progreso.setWindowTitle(QStringLiteral("Copia de seguridad"));
        progreso.setWindowModality(Qt::ApplicationModal);
        progreso.setMinimumDuration(0);
        progreso.setValue(0);
        progreso.show();
        respaldar(entorno.rutas, entorno.reloj, [&](std::uintmax_t hecho, std::uintmax_t total) {
            // setValue lets the window repaint while the copy runs.
            progreso.setValue(total ? static_cast<int>(hecho * CIEN / total) : CIEN);
            if (al_avanzar) al_avanzar(hecho, total);
        });
    } catch (const std::exception& e) {
        entorno.dialogos.advertencia(ventana, QStringLiteral("Atención"),
                                     QStringLiteral("No se pudo crear la copia de seguridad:\n")
                                         + QString::fromUtf8(e.what()));
    }
}
