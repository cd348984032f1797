/*
 * Lays out a kitchen or bar comanda as printer bytes through DocumentoImpresora. It resets the
 * printer and prints a centred header naming the destination, the kind, the number and the table
 * or customer. Then come the grouped lines in double size, a void's reason, any observation, a
 * feed and the cut. agrupar_renglones turns one product per entry into counted lines for it.
 */
#include "core/impresion/comanda.h"

#include <algorithm>

namespace {

constexpr int MARGEN_FINAL = 3;

// True for text made only of spaces, tabs and line breaks; such an observation is left off.
bool en_blanco(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

const char* titulo(Comanda::Tipo tipo)
{
    switch (tipo) {
    case Comanda::Tipo::reenvio: return "REENVÍO";
    case Comanda::Tipo::reimpresion: return "REIMPRESIÓN";
    case Comanda::Tipo::anulacion: return "ANULACIÓN";
    case Comanda::Tipo::nueva: break;
    }
    // A new comanda has no title line.
    return nullptr;
}

void poner_encabezado(DocumentoImpresora& d, const Comanda& c)
{
    d.alinear(AlineacionImpresora::centro).negrita(true).tamano(TamanoImpresora::doble);
    d.texto(c.destino == DestinoComanda::cocina ? "COCINA" : "BARRA");
    if (const char* t = titulo(c.tipo)) d.texto(t);
    d.tamano(TamanoImpresora::normal);
    // A void names the comanda its line came in. Without a number there is no number line.
    if (c.numero)
        d.texto((c.tipo == Comanda::Tipo::anulacion ? "De la comanda Nº " : "Comanda Nº ") + std::to_string(*c.numero));
    d.tamano(TamanoImpresora::doble_alto).texto(c.mesa ? "Mesa " + *c.mesa : "Cliente: " + c.cliente);
    d.tamano(TamanoImpresora::normal).negrita(false).alinear(AlineacionImpresora::izquierda);
    d.texto("Atiende: " + c.cuenta);
    d.texto("Hora: " + c.hora);
    d.raya();
}

}  // namespace

std::string nombre_destino(DestinoComanda destino) { return destino == DestinoComanda::cocina ? "Cocina" : "Barra"; }

std::optional<DestinoComanda> destino_de_nombre(const std::string& nombre)
{
    // An exact, case-sensitive match against "Cocina" and "Barra".
    for (DestinoComanda d : DESTINOS_COMANDA)
        if (nombre == nombre_destino(d)) return d;
    return std::nullopt;
}

std::vector<RenglonComanda> agrupar_renglones(const std::vector<std::string>& productos)
{
    std::vector<RenglonComanda> renglones;
    for (const std::string& p : productos) {
        // A linear search that keeps the order of first appearance: café, té, café give 2 x café,
        // then 1 x té.
        auto igual =
            std::find_if(renglones.begin(), renglones.end(), [&p](const RenglonComanda& r) { return r.producto == p; });
        if (igual == renglones.end())
            renglones.push_back({1, p});
        else
            ++igual->cantidad;
    }
    return renglones;
}

std::string codificar_comanda(const Comanda& c, const PerfilImpresora& perfil)
{
    DocumentoImpresora d(perfil);
    d.inicializar();
    poner_encabezado(d, c);
    // Large type: read at arm's length over the stove.
    d.negrita(true).tamano(TamanoImpresora::doble);
    for (const RenglonComanda& r : c.renglones) d.texto(std::to_string(r.cantidad) + " x " + r.producto);
    d.tamano(TamanoImpresora::normal).negrita(false);
    // A void always prints its reason line, even an empty one.
    if (c.tipo == Comanda::Tipo::anulacion) d.raya().negrita(true).texto("Motivo: " + c.motivo).negrita(false);
    if (!en_blanco(c.observacion)) {
        d.raya().negrita(true).texto("Observación:").negrita(false);
        d.texto(c.observacion);
    }
    d.avanzar(MARGEN_FINAL).cortar();
    return d.bytes();
}
