/*
 * Sends kitchen and bar comandas from the window. Each entry point reads this terminal's printer
 * settings, builds a sender bound to them, and hands that sender to the store's sending routines.
 * It then shows one box for each failure those routines return. The sender picks the destination,
 * encodes the comanda with the paper profile, and runs the transport on its own thread behind a
 * modal box. Settings that cannot be read, and exceptions thrown while sending, become error boxes
 * instead of reaching the caller.
 */
#include "ui/impresion/comandas.h"

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/impresion/impresoras_sistema.h"

namespace {

// This is the polling period, in milliseconds, for the transport's future; a finished send is
// noticed within about this delay.
constexpr int SONDEO_MS = 20;

QString q(const std::string& t) { return QString::fromStdString(t); }

void avisar_fallos(Entorno& entorno, QWidget* padre, const std::vector<FalloComanda>& fallos)
{
    for (const FalloComanda& f : fallos)
        entorno.dialogos.error(
            padre, "Comanda sin enviar",
            QString("No se pudo enviar la comanda a %1:\n%2").arg(q(nombre_destino(f.destino)), q(f.motivo)));
}

// Runs the sending; a database that fails is told, never thrown.
void sin_excepciones(Entorno& entorno, QWidget* padre, const std::function<void()>& envio)
{
    try {
        envio();
    } catch (const std::exception& e) {
        entorno.dialogos.error(padre, "Comanda sin enviar",
                               "No se pudieron enviar las comandas:\n" + QString::fromUtf8(e.what()));
    }
}

// The transport on a thread of its own; meanwhile the window keeps drawing
// and its timers run, under a box that takes no input, so nothing else can
// start until the printer answered.
std::optional<std::string> enviar_sin_bloquear(QWidget* padre, const QString& aviso,
                                               std::function<std::optional<std::string>()> transporte)
{
    // std::launch::async starts a separate thread; the box and the local loop exist only while its
    // result is pending.
    std::future<std::optional<std::string>> resultado = std::async(std::launch::async, std::move(transporte));
    QDialog caja(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    caja.setObjectName("aviso_envio");
    caja.setWindowTitle("Comandas");
    caja.setWindowModality(Qt::ApplicationModal);
    auto* capa = new QVBoxLayout(&caja);
    auto* etiqueta = new QLabel(aviso, &caja);
    etiqueta->setObjectName("texto_aviso_envio");
    capa->addWidget(etiqueta);
    caja.show();

    QEventLoop espera;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &espera, [&] {
        if (resultado.wait_for(std::chrono::seconds(0)) == std::future_status::ready) espera.quit();
    });
    sondeo.start(SONDEO_MS);
    // A result that is already ready skips the loop, saving at least one polling period.
    // ExcludeUserInputEvents lets painting and timers run while clicks and keys wait.
    if (resultado.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    // get() returns the transport's reason, or rethrows whatever the transport threw.
    return resultado.get();
}

}  // namespace

std::optional<AjustesImpresora> ajustes_de_comandas(Entorno& entorno, QWidget* padre)
{
    try {
        return leer_ajustes_impresora(entorno.rutas.CONFIG_PATH);
    } catch (const std::exception& e) {
        entorno.dialogos.error(padre, "Error",
                               "Las impresoras no están bien configuradas:\n" + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

EnviarComanda enviador_de_comandas(Entorno& entorno, QWidget* padre, const AjustesImpresora& ajustes)
{
    // entorno is captured by reference and ajustes by copy, so the sender must not outlive entorno
    // but does not depend on the caller's settings object.
    return [&entorno, padre, ajustes](const Comanda& c) -> std::optional<std::string> {
        // Every destination other than cocina goes to the bar printer.
        const DestinoImpresora& destino = c.destino == DestinoComanda::cocina ? ajustes.cocina : ajustes.barra;
        if (!destino.configurado())
            return "no hay impresora de " + nombre_destino(c.destino) + " configurada en esta terminal";
        Impresoras& impresoras = impresoras_de(entorno);
        return enviar_sin_bloquear(padre, q("Enviando a " + nombre_destino(c.destino) + "…"),
                                   [&impresoras, destino, bytes = codificar_comanda(c, ajustes.perfil)] {
                                       return impresoras.enviar(destino, bytes);
                                   });
    };
}

bool enviar_comandas_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen)
{
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    // Unreadable settings have already shown their box, so the caller gets true as if the send
    // were handled; false means only that no printer is active.
    if (!ajustes) return true;
    if (!ajustes->comandas_activas()) return false;
    sin_excepciones(entorno, padre, [&] {
        avisar_fallos(entorno, padre,
                      enviar_pendientes_mesa(db_path, origen, enviador_de_comandas(entorno, padre, *ajustes)));
    });
    return true;
}

void enviar_comandas_venta(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                           const std::vector<std::string>& productos, const std::string& observacion)
{
    // An empty sale returns before the settings are read, so no settings box can appear.
    if (productos.empty()) return;
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!ajustes || !ajustes->comandas_activas()) return;
    sin_excepciones(entorno, padre, [&] {
        avisar_fallos(entorno, padre,
                      enviar_lineas_venta(db_path, origen, productos, observacion,
                                          enviador_de_comandas(entorno, padre, *ajustes)));
    });
}

void enviar_comandas_guardadas(Entorno& entorno, QWidget* padre, const std::string& db_path)
{
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!ajustes || !ajustes->comandas_activas()) return;
    sin_excepciones(entorno, padre, [&] {
        avisar_fallos(entorno, padre,
                      enviar_comandas_guardadas(db_path, enviador_de_comandas(entorno, padre, *ajustes)));
    });
}

void reimprimir_comanda_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const std::string& mesa)
{
    const std::vector<DestinoComanda> destinos = destinos_enviados(db_path, mesa);
    if (destinos.empty()) {
        entorno.dialogos.informacion(padre, "Reimprimir comanda",
                                     QString("La mesa %1 no tiene comandas enviadas.").arg(q(mesa)));
        return;
    }
    DestinoComanda destino = destinos.front();
    // With a single destination no question is asked. With two, a true answer from elegir keeps
    // destinos.front() and a false one picks barra.
    if (destinos.size() > 1
        && !entorno.dialogos.elegir(padre, "Reimprimir comanda",
                                    QString("¿Qué comanda de la mesa %1 se reimprime?").arg(q(mesa)), "Cocina",
                                    "Barra"))
        destino = DestinoComanda::barra;
    // The settings are read after the comanda is looked up, so the settings box still shows when
    // there is no comanda to reprint.
    const std::optional<Comanda> comanda = reimpresion_de_mesa(db_path, mesa, destino);
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!comanda || !ajustes) return;
    // This call is not wrapped in sin_excepciones. A returned reason becomes a single box naming
    // the comanda's destination.
    if (const std::optional<std::string> motivo = enviador_de_comandas(entorno, padre, *ajustes)(*comanda))
        avisar_fallos(entorno, padre, {{comanda->destino, *motivo}});
}
