/*
 * Builds, numbers and sends comandas to their destinations, voids table lines, and stores each
 * category's destination. Sending runs in three steps. reclamar_y_enviar first claims work in one
 * short transaction: new comandas made from unsent lines or from a sale's products, plus saved
 * ones due for a retry. enviar_reclamadas then marks each comanda as being delivered, calls the
 * printer callback with no transaction open, and records sent or failed in a short transaction of
 * its own. A Remitente names this sender. A saved comanda held by a sender that remitente_vivo
 * reports alive is skipped. Voiding a sent line checks the line against the terminal's view both
 * before and after notifying its destination.
 */
#include "store/impresion/comandas_datos.h"

#include <algorithm>
#include <map>

#include "core/comun/centavos.h"
#include "core/comun/reloj.h"
#include "core/cuentas/contrasena.h"
#include "store/caja/cierre_datos.h"
#include "store/impresion/remitente_comanda.h"
#include "store/impresion/sql_comandas.h"
#include "store/mesas/dividir_datos.h"
#include "store/mesas/sql_mesas.h"

namespace {

constexpr const char* FORMATO_HORA_COMANDA = "%H:%M";

// Also true for empty text, since no non-blank character is ever found.
bool en_blanco(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

// Turns an empty optional into a null parameter value, so absent fields are stored as NULL.
Valor nulo_o(const std::optional<std::string>& v) { return v ? Valor(*v) : Valor(); }
Valor nulo_o(const std::optional<long long>& v) { return v ? Valor(*v) : Valor(); }

// Copies the origin's table, customer and account, and formats its moment as hours and minutes.
// Number, lines, note and reason are left for the caller to fill.
Comanda comanda_de(const OrigenComanda& o, Comanda::Tipo tipo, DestinoComanda destino)
{
    Comanda c;
    c.tipo = tipo;
    c.destino = destino;
    c.mesa = o.mesa;
    c.cliente = o.cliente;
    c.cuenta = o.cuenta;
    c.hora = formatear(o.momento, FORMATO_HORA_COMANDA);
    return c;
}

std::time_t segundos_ahora() { return std::time(nullptr); }

// A claimed comanda together with its row id; step 3 uses the id to record the outcome under this
// sender.
struct Reclamada {
    long long id = 0;
    Comanda comanda;
};

// In the claim's transaction: a new comanda of `lineas` (their products in
// `productos`), numbered and marked "enviando" for `remitente`.
Reclamada reclamar_nueva(Conexion& c, const Remitente& remitente, Comanda comanda, const std::vector<long long>& lineas,
                         const std::vector<std::string>& productos, const std::tm& momento)
{
    // The number comes from TOMAR_NUMERO for the comanda's day, inside the claim's transaction, so
    // two senders claiming at once do not draw it concurrently outside a transaction.
    const std::string dia = formatear(momento, FORMATO_DIA);
    comanda.numero = entero(c.ejecutar(sql_comandas::TOMAR_NUMERO, {dia}).at(0).at(0));
    // The products are grouped into lines with quantities before anything is written; the stored
    // lines and the printed ones come from this same grouping.
    comanda.renglones = agrupar_renglones(productos);
    const long long id = entero(c.ejecutar(sql_comandas::INSERTAR_COMANDA,
                                           {dia, *comanda.numero, nombre_destino(comanda.destino), nulo_o(comanda.mesa),
                                            comanda.cliente, comanda.cuenta, comanda.hora, comanda.observacion})
                                    .at(0)
                                    .at(0));
    // orden starts at 1 and follows the grouped order, so the stored lines keep that order when
    // RENGLONES reads them back.
    long long orden = 0;
    for (const RenglonComanda& r : comanda.renglones)
        c.ejecutar(sql_comandas::INSERTAR_RENGLON, {id, ++orden, r.cantidad, r.producto});
    // Each source table line is linked to the new comanda id. A sale's products pass an empty
    // list, so no line is linked.
    for (long long linea : lineas) c.ejecutar(sql_comandas::MARCAR_ENVIADA, {linea, id});
    // The claim stores this sender's name and the current second, the values remitente_vivo later
    // tests.
    c.ejecutar(sql_comandas::POR_ENVIAR, {id, remitente.nombre(), static_cast<long long>(segundos_ahora())});
    return {id, std::move(comanda)};
}

// at(0) throws when the id has no row. An unknown destination name falls back to cocina, and a
// null table column leaves mesa empty.
Comanda leer_comanda(Conexion& c, long long id)
{
    const Fila f = c.ejecutar(sql_comandas::COMANDA, {id}).at(0);
    Comanda r;
    r.numero = entero(f.at(0));
    r.destino = destino_de_nombre(texto(f.at(1))).value_or(DestinoComanda::cocina);
    if (!es_nulo(f.at(2))) r.mesa = texto(f.at(2));
    r.cliente = texto(f.at(3));
    r.cuenta = texto(f.at(4));
    r.hora = texto(f.at(5));
    r.observacion = texto(f.at(6));
    for (const Fila& renglon : c.ejecutar(sql_comandas::RENGLONES, {id}))
        r.renglones.push_back({entero(renglon.at(0)), texto(renglon.at(1))});
    return r;
}

// In the claim's transaction: the comandas kept for a retry, and those
// whose sender died while sending them, of the table (every one for none),
// now this sender's. A table's comanda takes the table's current name.
std::vector<Reclamada> reclamar_guardadas(Conexion& c, const Remitente& remitente,
                                          const std::optional<std::string>& mesa)
{
    // A single timestamp serves both the liveness test and the new claim for every row in this
    // pass.
    const std::time_t ahora = segundos_ahora();
    std::vector<Reclamada> reclamadas;
    for (const Fila& f : c.ejecutar(sql_comandas::POR_ENVIAR_DE_MESA, {nulo_o(mesa), nulo_o(mesa), nulo_o(mesa)})) {
        const long long id = entero(f.at(0));
        const std::string estado = texto(f.at(1));
        // A comanda still 'enviando' under a live sender belongs to that sender and is left alone.
        // Any other state, or a dead sender, is taken over.
        if (estado == "enviando" && remitente_vivo(texto(f.at(2)), entero(f.at(3)), ahora)) continue;
        c.ejecutar(sql_comandas::TOMAR_POR_ENVIAR, {remitente.nombre(), static_cast<long long>(ahora), id, estado});
        if (mesa) c.ejecutar(sql_comandas::MESA_DE_COMANDA, {*mesa, id});
        Comanda comanda = leer_comanda(c, id);
        // A nonzero REPETIDA count turns the type into reenvio, so the destination receives it as
        // a repeat.
        if (entero(c.ejecutar(sql_comandas::REPETIDA, {id}).at(0).at(0)) != 0) comanda.tipo = Comanda::Tipo::reenvio;
        reclamadas.push_back({id, std::move(comanda)});
    }
    return reclamadas;
}

// Steps 2 and 3 for what step 1 claimed and committed: each comanda to its
// printer with no transaction open, then its outcome in a short one, as
// long as this sender still holds it.
std::vector<FalloComanda> enviar_reclamadas(Conexion& c, const Remitente& remitente,
                                            const std::vector<Reclamada>& reclamadas, const EnviarComanda& enviar)
{
    std::vector<FalloComanda> fallos;
    for (const Reclamada& r : reclamadas) {
        // Written before the printer may print it: a sender that dies from
        // here on leaves a comanda that comes again as a repeat.
        c.ejecutar(sql_comandas::ENTREGANDO, {r.id, remitente.nombre()});
        // The callback returns a reason on failure and nothing on success; each failure is also
        // returned to the caller with its destination.
        const std::optional<std::string> motivo = enviar(r.comanda);
        Transaccion t(c);
        // Each outcome has its own short transaction, so a failure on one comanda does not undo
        // the outcomes already recorded for earlier ones.
        c.ejecutar(motivo ? sql_comandas::FALLIDA : sql_comandas::ENVIADA, {r.id, remitente.nombre()});
        t.confirmar();
        if (motivo) fallos.push_back({r.comanda.destino, *motivo});
    }
    return fallos;
}

// Columns 0 to 2 are the line. A null column 3 means no comanda, and the comanda fields stay
// empty. por_enviar is set when column 6 is not null.
LineaConComanda linea_de(const Fila& f)
{
    LineaConComanda l{entero(f.at(0)), texto(f.at(1)), real(f.at(2)), std::nullopt, std::nullopt, std::nullopt};
    if (!es_nulo(f.at(3))) {
        l.comanda_id = entero(f.at(3));
        l.comanda_numero = entero(f.at(4));
        l.destino = destino_de_nombre(texto(f.at(5)));
        l.por_enviar = !es_nulo(f.at(6));
    }
    return l;
}

// The product's destination name, or nothing when there is no row or the value is null. Callers
// leave such products out of every comanda.
std::optional<std::string> destino_producto(Conexion& c, const std::string& producto)
{
    const Filas f = c.ejecutar(sql_comandas::DESTINO_PRODUCTO, {producto});
    if (f.empty() || es_nulo(f[0][0])) return std::nullopt;
    return texto(f[0][0]);
}

// The claim, step 1, in one short transaction that commits before any
// printer is talked to; then steps 2 and 3.
std::vector<FalloComanda> reclamar_y_enviar(
    const std::string& db_path, const EnviarComanda& enviar,
    const std::function<std::vector<Reclamada>(Conexion&, const Remitente&)>& reclamar)
{
    // The claim's transaction is scoped to the block, so it commits before enviar_reclamadas talks
    // to any printer. The same remitente is used for the claim and for the outcomes.
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    const Remitente remitente;
    std::vector<Reclamada> reclamadas;
    {
        Transaccion t(c);
        reclamadas = reclamar(c, remitente);
        t.confirmar();
    }
    return enviar_reclamadas(c, remitente, reclamadas, enviar);
}

}  // namespace

// Requires origen.mesa to hold a value, because it is dereferenced without a check.
std::vector<FalloComanda> enviar_pendientes_mesa(const std::string& db_path, const OrigenComanda& origen,
                                                 const EnviarComanda& enviar)
{
    const std::string& mesa = *origen.mesa;
    return reclamar_y_enviar(db_path, enviar, [&](Conexion& c, const Remitente& remitente) {
        // The table's saved comandas come first. Then one new comanda is made per destination with
        // unclaimed lines, each carrying the table's note (column 1 of LEER_MESA, or empty when
        // the table row is gone).
        std::vector<Reclamada> reclamadas = reclamar_guardadas(c, remitente, mesa);
        const Filas datos_mesa = c.ejecutar(sql_mesas::LEER_MESA, {mesa});
        const std::string observacion = datos_mesa.empty() ? std::string() : texto(datos_mesa[0].at(1));
        for (DestinoComanda destino : DESTINOS_COMANDA) {
            std::vector<long long> lineas;
            std::vector<std::string> productos;
            for (const Fila& f : c.ejecutar(sql_comandas::SIN_RECLAMAR_MESA, {mesa, nombre_destino(destino)})) {
                lineas.push_back(entero(f.at(0)));
                productos.push_back(texto(f.at(1)));
            }
            if (lineas.empty()) continue;
            Comanda comanda = comanda_de(origen, Comanda::Tipo::nueva, destino);
            comanda.observacion = observacion;
            reclamadas.push_back(reclamar_nueva(c, remitente, comanda, lineas, productos, origen.momento));
        }
        return reclamadas;
    });
}

std::vector<FalloComanda> enviar_lineas_venta(const std::string& db_path, const OrigenComanda& origen,
                                              const std::vector<std::string>& productos, const std::string& observacion,
                                              const EnviarComanda& enviar)
{
    return reclamar_y_enviar(db_path, enviar, [&](Conexion& c, const Remitente& remitente) {
        // Products are grouped by destination name, and any without a destination is dropped.
        // Example: [X, Y, X], with X and Y going to two different destinations, yields two
        // comandas, the one for X grouping it twice. No table lines are linked.
        std::map<std::string, std::vector<std::string>> por_destino;
        for (const std::string& p : productos)
            if (std::optional<std::string> d = destino_producto(c, p)) por_destino[*d].push_back(p);
        std::vector<Reclamada> reclamadas;
        for (DestinoComanda destino : DESTINOS_COMANDA) {
            const auto suyos = por_destino.find(nombre_destino(destino));
            if (suyos == por_destino.end()) continue;
            Comanda comanda = comanda_de(origen, Comanda::Tipo::nueva, destino);
            comanda.observacion = observacion;
            reclamadas.push_back(reclamar_nueva(c, remitente, comanda, {}, suyos->second, origen.momento));
        }
        return reclamadas;
    });
}

std::vector<FalloComanda> enviar_comandas_guardadas(const std::string& db_path, const EnviarComanda& enviar)
{
    return reclamar_y_enviar(db_path, enviar, [](Conexion& c, const Remitente& remitente) {
        return reclamar_guardadas(c, remitente, std::nullopt);
    });
}

// Counts the rows that reclamar_guardadas would take over now: every row not held 'enviando' by a
// live sender. A database error reads as zero.
long long comandas_guardadas(const std::string& db_path)
{
    try {
        Conexion c(db_path, ESPERA_CONSULTA_MS);
        const std::time_t ahora = segundos_ahora();
        long long n = 0;
        for (const Fila& f : c.ejecutar(sql_comandas::POR_ENVIAR_DE_MESA, {Valor(), Valor(), Valor()}))
            if (texto(f.at(1)) != "enviando" || !remitente_vivo(texto(f.at(2)), entero(f.at(3)), ahora)) ++n;
        return n;
    } catch (const ErrorBD&) {
        return 0;
    }
}

std::vector<LineaConComanda> lineas_con_comanda(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::vector<LineaConComanda> lineas;
    for (const Fila& f : c.ejecutar(sql_comandas::LINEAS_CON_COMANDA, {mesa})) lineas.push_back(linea_de(f));
    return lineas;
}

namespace {

// Reloads the line by its id within the named table; nothing when it is no longer there.
std::optional<LineaConComanda> linea_actual(Conexion& c, const Anulacion& a)
{
    const Filas f = c.ejecutar(sql_comandas::LINEA_CON_COMANDA, {a.vista.id, a.mesa});
    if (f.empty()) return std::nullopt;
    return linea_de(f[0]);
}

FalloAnulacion linea_cambiada(const Anulacion& a)
{
    return {"La línea «" + a.vista.producto + "» de la mesa " + a.mesa
                + " cambió en otra terminal (se envió, se anuló o se cobró). Se vuelven a cargar las líneas.",
            true};
}

}  // namespace

// Takes one of two paths, depending on whether the view's line was sent. An unsent line is removed
// in a single transaction. When it already belonged to a claimed comanda, its product is also
// taken off that comanda's lines, and the comanda is dropped once empty. A sent line needs a
// reason and a notice sent to its destination before the void is recorded.
std::optional<FalloAnulacion> anular_linea(const std::string& db_path, const Anulacion& a, const EnviarComanda& avisar)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    if (!a.vista.enviada()) {
        Transaccion t(c);
        // Any difference from the view refuses with the reload message, including the line being
        // gone. anulacion_rechazada can still refuse a line that matches.
        if (linea_actual(c, a) != a.vista) return linea_cambiada(a);
        if (auto motivo = anulacion_rechazada(c, a.mesa, a.vista.id)) return FalloAnulacion{*motivo};
        if (a.vista.comanda_id) {
            // It leaves the comanda kept for its retry.
            const long long comanda = *a.vista.comanda_id;
            c.ejecutar(sql_comandas::QUITAR_DEL_RENGLON, {comanda, comanda, a.vista.producto});
            c.ejecutar(sql_comandas::BORRAR_RENGLONES_VACIOS, {comanda});
            c.ejecutar(sql_comandas::OLVIDAR_COMANDA_VACIA, {comanda, comanda});
            c.ejecutar(sql_comandas::BORRAR_MARCA, {a.vista.id});
        }
        c.ejecutar(sql_comandas::BORRAR_DESTINO, {a.vista.id});
        c.ejecutar(sql_comandas::BORRAR_LINEA, {a.vista.id});
        t.confirmar();
        return std::nullopt;
    }
    // A blank or whitespace-only reason is refused before any database read.
    if (en_blanco(a.motivo)) return FalloAnulacion{"Indique el motivo de la anulación."};
    // This first check runs with no transaction, and only avoids sending a notice for a line that
    // has already changed.
    if (linea_actual(c, a) != a.vista) return linea_cambiada(a);
    if (auto motivo = anulacion_rechazada(c, a.mesa, a.vista.id)) return FalloAnulacion{*motivo};

    OrigenComanda origen{a.mesa, {}, a.cuenta, a.momento};
    Comanda aviso = comanda_de(origen, Comanda::Tipo::anulacion, a.vista.destino.value_or(DestinoComanda::cocina));
    // The notice carries the line's comanda number and a single line of quantity 1. With no
    // destination known, it goes to cocina.
    aviso.numero = a.vista.comanda_numero;
    aviso.renglones = {{1, a.vista.producto}};
    aviso.motivo = a.motivo;
    // The printer is talked to with no transaction open; the line is then
    // checked again, as another terminal may have voided it meanwhile.
    if (std::optional<std::string> motivo = avisar(aviso))
        return FalloAnulacion{"No se pudo enviar la anulación a " + nombre_destino(aviso.destino) + ":\n" + *motivo
                              + "\nLa línea sigue en la mesa."};

    Transaccion t(c);
    if (linea_actual(c, a) != a.vista) return linea_cambiada(a);
    if (auto motivo = anulacion_rechazada(c, a.mesa, a.vista.id)) return FalloAnulacion{*motivo};
    // The price is stored in cents, or 0 when centavos_de cannot convert it. The authoriser and
    // the comanda id become NULL when absent.
    c.ejecutar(sql_comandas::INSERTAR_ANULACION,
               {formatear(a.momento, FORMATO_DIA), formatear(a.momento, FORMATO_HORA), a.mesa, a.vista.producto,
                centavos_de(a.vista.precio).value_or(0), a.motivo, a.cuenta, nulo_o(a.autorizada_por),
                nulo_o(a.vista.comanda_id)});
    c.ejecutar(sql_comandas::BORRAR_MARCA, {a.vista.id});
    c.ejecutar(sql_comandas::BORRAR_DESTINO, {a.vista.id});
    c.ejecutar(sql_comandas::BORRAR_LINEA, {a.vista.id});
    t.confirmar();
    return std::nullopt;
}

// Collects the table's sent products for a single destination, together with the highest comanda
// number among them. Returns nothing when none were sent there.
std::optional<Comanda> reimpresion_de_mesa(const std::string& db_path, const std::string& mesa, DestinoComanda destino)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::vector<std::string> productos;
    std::optional<long long> numero;
    for (const Fila& f : c.ejecutar(sql_comandas::ENVIADAS_MESA, {mesa})) {
        if (destino_de_nombre(texto(f.at(2))) != destino) continue;
        productos.push_back(texto(f.at(0)));
        // numero starts from 0 on the first row, so the first row's number becomes the maximum.
        numero = std::max(numero.value_or(0), entero(f.at(1)));
    }
    if (productos.empty()) return std::nullopt;
    Comanda r;
    r.tipo = Comanda::Tipo::reimpresion;
    r.destino = destino;
    r.numero = numero;
    r.mesa = mesa;
    r.renglones = agrupar_renglones(productos);
    const Filas datos_mesa = c.ejecutar(sql_mesas::LEER_MESA, {mesa});
    if (!datos_mesa.empty()) r.observacion = texto(datos_mesa[0].at(1));
    return r;
}

std::vector<DestinoComanda> destinos_enviados(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::vector<DestinoComanda> destinos;
    const Filas filas = c.ejecutar(sql_comandas::ENVIADAS_MESA, {mesa});
    // Walking DESTINOS_COMANDA returns the destinations in that fixed order, each at most once,
    // whatever order the rows came in.
    for (DestinoComanda d : DESTINOS_COMANDA)
        if (std::any_of(filas.begin(), filas.end(),
                        [d](const Fila& f) { return destino_de_nombre(texto(f.at(2))) == d; }))
            destinos.push_back(d);
    return destinos;
}

std::optional<std::string> administrador_con_contrasena(const std::string& db_path, const std::string& contrasena)
{
    // An empty password returns before any connection is opened, so it never matches an
    // administrator.
    if (contrasena.empty()) return std::nullopt;
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    // Returns the name (column 0) of the first administrator whose stored password verifies
    // against the one given.
    for (const Fila& f : c.ejecutar(sql_comandas::ADMINISTRADORES))
        if (verificar_contrasena(texto(f.at(1)), contrasena)) return texto(f.at(0));
    return std::nullopt;
}

// destino_de_nombre yields nothing for a name it does not recognise; a DestinoCategoria keeps that
// as an empty destination.
std::vector<DestinoCategoria> leer_destinos_categoria(const Rutas& rutas)
{
    auto c = conectar(rutas);
    std::vector<DestinoCategoria> destinos;
    for (const Fila& f : c->ejecutar(sql_comandas::DESTINOS))
        destinos.push_back({entero(f.at(0)), texto(f.at(1)), destino_de_nombre(texto(f.at(2)))});
    return destinos;
}

// Every category is written in one transaction. An empty destination runs QUITAR_DESTINO for that
// category instead of PONER_DESTINO.
void guardar_destinos_categoria(const Rutas& rutas, const std::vector<DestinoCategoria>& destinos)
{
    auto c = conectar(rutas);
    Transaccion t(*c);
    for (const DestinoCategoria& d : destinos) {
        if (d.destino)
            c->ejecutar(sql_comandas::PONER_DESTINO, {d.categoria_id, nombre_destino(*d.destino)});
        else
            c->ejecutar(sql_comandas::QUITAR_DESTINO, {d.categoria_id});
    }
    t.confirmar();
}
