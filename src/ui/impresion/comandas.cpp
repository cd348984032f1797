#include "ui/impresion/comandas.h"

#include <functional>
#include <stdexcept>

#include "ui/impresion/impresoras_sistema.h"

namespace {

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

EnviarComanda enviador_de_comandas(Entorno& entorno, const AjustesImpresora& ajustes)
{
    return [&entorno, ajustes](const Comanda& c) -> std::optional<std::string> {
        const DestinoImpresora& destino = c.destino == DestinoComanda::cocina ? ajustes.cocina : ajustes.barra;
        if (!destino.configurado())
            return "no hay impresora de " + nombre_destino(c.destino) + " configurada en esta terminal";
        return impresoras_de(entorno).enviar(destino, codificar_comanda(c, ajustes.perfil));
    };
}

bool enviar_comandas_mesa(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                          long long desde_id)
{
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!ajustes) return true;
    if (!ajustes->comandas_activas()) return false;
    sin_excepciones(entorno, padre, [&] {
        avisar_fallos(entorno, padre,
                      enviar_pendientes_mesa(db_path, origen, desde_id, enviador_de_comandas(entorno, *ajustes)));
    });
    return true;
}

void enviar_comandas_venta(Entorno& entorno, QWidget* padre, const std::string& db_path, const OrigenComanda& origen,
                           const std::vector<std::string>& productos, const std::string& observacion)
{
    if (productos.empty()) return;
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!ajustes || !ajustes->comandas_activas()) return;
    sin_excepciones(entorno, padre, [&] {
        avisar_fallos(entorno, padre,
                      enviar_lineas_venta(db_path, origen, productos, observacion,
                                          enviador_de_comandas(entorno, *ajustes)));
    });
}

void reimprimir_ultima_comanda(Entorno& entorno, QWidget* padre, const std::string& db_path, const std::string& mesa)
{
    const std::optional<Comanda> comanda = reimpresion_ultima_comanda(db_path, mesa);
    if (!comanda) {
        entorno.dialogos.informacion(padre, "Reimprimir comanda",
                                     QString("La mesa %1 no tiene comandas enviadas.").arg(q(mesa)));
        return;
    }
    const std::optional<AjustesImpresora> ajustes = ajustes_de_comandas(entorno, padre);
    if (!ajustes) return;
    if (const std::optional<std::string> motivo = enviador_de_comandas(entorno, *ajustes)(*comanda))
        avisar_fallos(entorno, padre, {{comanda->destino, *motivo}});
}
