#include "store/motor/volcado_servidor.h"

#include <stdexcept>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "core/comun/ruta_utf8.h"

namespace {

// A café's database dumps in seconds; a tool still running after this long
// is stuck on the network.
constexpr int LIMITE_MS = 10 * 60 * 1000;

// Runs the tool with its arguments as they are (no shell reads them) and
// waits for it. Its error output is the reason when it fails.
void ejecutar(const char* herramienta, const QStringList& argumentos)
{
    const QString programa = QStandardPaths::findExecutable(herramienta);
    if (programa.isEmpty()) throw std::runtime_error(std::string(herramienta) + " no está instalado en esta terminal.");
    QProcess proceso;
    proceso.start(programa, argumentos);
    if (!proceso.waitForStarted(LIMITE_MS))
        throw std::runtime_error(std::string("No se pudo ejecutar ") + herramienta + ": "
                                 + proceso.errorString().toStdString());
    if (!proceso.waitForFinished(LIMITE_MS)) {
        proceso.kill();
        proceso.waitForFinished();
        throw std::runtime_error(std::string(herramienta) + " no terminó en 10 minutos.");
    }
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        throw std::runtime_error(std::string(herramienta) + " falló: "
                                 + QString::fromLocal8Bit(proceso.readAllStandardError()).trimmed().toStdString());
}

}  // namespace

bool hay_pg_dump() { return !QStandardPaths::findExecutable("pg_dump").isEmpty(); }

void volcar_servidor(const std::string& conexion, const std::filesystem::path& archivo)
{
    const QString ruta = QString::fromStdString(texto_ruta(archivo));
    // pg_dump syncs what it wrote before it exits, unless told not to.
    ejecutar("pg_dump", {"--format=custom", "--file", ruta, "--dbname", QString::fromStdString(conexion)});
    ejecutar("pg_restore", {"--list", ruta});
}
