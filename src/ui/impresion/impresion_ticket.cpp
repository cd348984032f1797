/*
 * Reads this terminal's printer settings, encodes a ticket or pre-bill for the receipt printer and
 * sends it, asking the user whether to try again after each failure. entregar_documento_pedido may
 * first open the PDF that was already written. It then goes through imprimir_con, which skips
 * printing when no destination is set and otherwise hands the encoded bytes to
 * imprimir_con_reintento.
 */
#include "ui/impresion/impresion_ticket.h"

#include <stdexcept>

#include "core/impresion/ticket_de_pedido.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

// A settings file that fails to parse is reported as an error and yields nullopt, so the caller
// falls back to the PDF viewer and prints nothing.
std::optional<AjustesImpresora> leer_ajustes(Entorno& entorno, QWidget* padre)
{
    try {
        return leer_ajustes_impresora(entorno.rutas.CONFIG_PATH);
    } catch (const std::exception& e) {
        entorno.dialogos.error(padre, "Error",
                               "La impresora de tickets no está bien configurada:\n" + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QString que_se_imprime(const TicketImpresion& ticket) { return ticket.es_precuenta ? "la precuenta" : "el ticket"; }

bool imprimir_con(Entorno& entorno, QWidget* padre, const AjustesImpresora& ajustes, const TicketImpresion& ticket)
{
    // No receipt printer counts as success, because the PDF alone is then the document.
    if (!ajustes.destino.configurado()) return true;
    return imprimir_con_reintento(entorno, padre, ajustes.destino, codificar_ticket(ticket, ajustes.perfil),
                                  que_se_imprime(ticket));
}

}  // namespace

bool imprimir_con_reintento(Entorno& entorno, QWidget* padre, const DestinoImpresora& destino, const std::string& bytes,
                            const QString& que)
{
    // The same bytes each time: nothing reached the paper, so a retry is
    // the original, not a copy.
    for (;;) {
        // The loop ends only when a send returns no reason or the user picks "Cerrar", which makes
        // elegir return false.
        const std::optional<std::string> motivo = impresoras_de(entorno).enviar(destino, bytes);
        if (!motivo) return true;
        if (!entorno.dialogos.elegir(padre, "Atención",
                                     QString("No se pudo imprimir %1:\n%2").arg(que, QString::fromStdString(*motivo)),
                                     "Reimprimir", "Cerrar"))
            return false;
    }
}

void entregar_documento_pedido(Entorno& entorno, QWidget* padre, const DatosDocumento& datos,
                               const std::string& ruta_pdf, const std::tm& momento, std::optional<long long> numero)
{
    const std::optional<AjustesImpresora> ajustes = leer_ajustes(entorno, padre);
    // Unreadable settings still open the PDF so the document is seen; the next line then stops
    // before any printing.
    if (!ajustes || ajustes->abrir_en_visor()) entorno.abridor.abrir(ruta_pdf);
    if (!ajustes) return;
    imprimir_con(entorno, padre, *ajustes, ticket_de_pedido(datos, momento, ajustes->nombre_cafe, numero));
}
