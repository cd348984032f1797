/*
 * Routes each kind of destination to its transport, provides the real transports when the entorno
 * names none, and formats millisecond limits as whole seconds for the failure reasons.
 */
#include "ui/impresion/impresoras_sistema.h"

std::optional<std::string> ImpresorasSistema::enviar(const DestinoImpresora& destino, const std::string& bytes)
{
    switch (destino.tipo) {
    case DestinoImpresora::Tipo::tcp: return enviar_por_tcp(destino.anfitrion, destino.puerto, bytes, destino.envio);
    case DestinoImpresora::Tipo::dispositivo: return enviar_a_dispositivo(destino.ruta, bytes, destino.envio);
    case DestinoImpresora::Tipo::cola: return enviar_a_cola(destino.ruta, bytes, destino.envio);
    case DestinoImpresora::Tipo::ninguno: break;
    }
    // Tipo::ninguno breaks out of the switch to reach this reason, and so would any value without
    // a case.
    return "no hay impresora de tickets configurada";
}

Impresoras& impresoras_de(const Entorno& entorno)
{
    // A function-local static: one instance shared by every caller, built on first use.
    static ImpresorasSistema del_sistema;
    return entorno.impresoras ? *entorno.impresoras : del_sistema;
}

// Rounds up: 1500 ms gives (1500 + 999) / 1000 = 2, "2 s"; 1000 gives "1 s"; 0 gives "0 s".
std::string segundos(int ms) { return std::to_string((ms + 999) / 1000) + " s"; }
