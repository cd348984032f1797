/*
 * Sends comandas to their printers and records them, reads a table's stored lines with the comanda
 * each came in, voids lines, rebuilds a table's newest comanda as a reprint, matches administrator
 * passwords and keeps each category's destination. The two senders sort lines or products by
 * destination and hand each destination's comanda to enviar_y_registrar inside its own
 * transaction, so a refusal by one printer does not undo the comandas already recorded for the
 * others. Voiding a sent line prints its notice first and writes only after the printer accepts.
 * Every function opens its own connection, so no state is shared between calls.
 */
#include "store/comandas_datos.h"

#include <map>

#include "core/centavos.h"
#include "core/contrasena.h"
#include "core/reloj.h"
#include "store/cierre_datos.h"
#include "store/dividir_datos.h"
#include "store/sql_comandas.h"
#include "store/sql_mesas.h"

namespace {

// Only hours and minutes go on the comanda, for example "14:05".
constexpr const char* FORMATO_HORA_COMANDA = "%H:%M";

// Also true for an empty string, since find_first_not_of then returns npos. A reason made only of
// spaces therefore counts as missing.
bool en_blanco(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

// A missing table or id is passed as a default Valor rather than as an empty text or a zero.
Valor nulo_o(const std::optional<std::string>& v) { return v ? Valor(*v) : Valor(); }
Valor nulo_o(const std::optional<long long>& v) { return v ? Valor(*v) : Valor(); }

// Fills only who, for whom and when. The number, rows and observation are left to the caller.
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

// Inside the transaction `t`, which holds the write lock: the comanda goes
// to its printer with the day's next number, and only once the printer took
// it are the number, the comanda and the marks of `lineas` written and
// committed. On a failure nothing is written and the number stays free.
std::optional<std::string> enviar_y_registrar(Conexion& c, Transaccion& t, Comanda comanda,
                                              const std::vector<long long>& lineas, const std::tm& momento,
                                              const EnviarComanda& enviar)
{
    const std::string dia = formatear(momento, FORMATO_DIA);
    // The number is only read here, not taken. If the printer refuses, nothing has used it up, and
    // the next attempt gets the same number.
    comanda.numero = entero(c.ejecutar(sql_comandas::SIGUIENTE_NUMERO, {dia}).at(0).at(0));
    // Returning here leaves the transaction unconfirmed, so nothing is written for this
    // destination.
    if (std::optional<std::string> motivo = enviar(comanda)) return motivo;

    // The day's number is used up only now, after the printer accepted the comanda.
    c.ejecutar(sql_comandas::TOMAR_NUMERO, {dia});
    const long long id = entero(c.ejecutar(sql_comandas::INSERTAR_COMANDA,
                                           {dia, *comanda.numero, nombre_destino(comanda.destino), nulo_o(comanda.mesa),
                                            comanda.cliente, comanda.cuenta, comanda.hora, comanda.observacion})
                                    .at(0)
                                    .at(0));
    // Rows are numbered 1, 2, 3 in the order agrupar_renglones produced them.
    long long orden = 0;
    for (const RenglonComanda& r : comanda.renglones)
        c.ejecutar(sql_comandas::INSERTAR_RENGLON, {id, ++orden, r.cantidad, r.producto});
    // Each table line is tied to the new comanda's id. A sale with no table passes no lines.
    for (long long linea : lineas) c.ejecutar(sql_comandas::MARCAR_ENVIADA, {linea, id});
    t.confirmar();
    return std::nullopt;
}

LineaConComanda linea_de(const Fila& f)
{
    // Columns 3 to 5 hold the comanda's id, number and destination name. A NULL id means the line
    // was never sent, and all three stay empty.
    LineaConComanda l{entero(f.at(0)), texto(f.at(1)), real(f.at(2)), std::nullopt, std::nullopt, std::nullopt};
    if (!es_nulo(f.at(3))) {
        l.comanda_id = entero(f.at(3));
        l.comanda_numero = entero(f.at(4));
        l.destino = destino_de_nombre(texto(f.at(5)));
    }
    return l;
}

std::optional<std::string> destino_producto(Conexion& c, const std::string& producto)
{
    const Filas f = c.ejecutar(sql_comandas::DESTINO_PRODUCTO, {producto});
    // No row means no destination, and the caller then leaves that product out of every comanda.
    if (f.empty()) return std::nullopt;
    return texto(f[0][0]);
}

}  // namespace

std::vector<FalloComanda> enviar_pendientes_mesa(const std::string& db_path, const OrigenComanda& origen,
                                                 long long desde_id, const EnviarComanda& enviar)
{
    // Dereferenced without a check, so callers must pass an origin that has a table.
    const std::string& mesa = *origen.mesa;
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::vector<FalloComanda> fallos;
    for (DestinoComanda destino : DESTINOS_COMANDA) {
        // Opened before the pending lines are read, so reading, printing and marking all happen in
        // one transaction per destination.
        Transaccion t(c);
        std::vector<long long> lineas;
        std::vector<std::string> productos;
        for (const Fila& f : c.ejecutar(sql_comandas::PENDIENTES_MESA, {mesa, desde_id, nombre_destino(destino)})) {
            lineas.push_back(entero(f.at(0)));
            productos.push_back(texto(f.at(1)));
        }
        // A destination with nothing pending is skipped. Its transaction ends unconfirmed, with
        // nothing written.
        if (lineas.empty()) continue;
        Comanda comanda = comanda_de(origen, Comanda::Tipo::nueva, destino);
        comanda.renglones = agrupar_renglones(productos);
        const Filas datos_mesa = c.ejecutar(sql_mesas::LEER_MESA, {mesa});
        // Column 1 of the table's row is its observation. A table with no row sends none.
        if (!datos_mesa.empty()) comanda.observacion = texto(datos_mesa[0].at(1));
        // A refusal is collected and the loop goes on, so the remaining destinations still print.
        if (auto motivo = enviar_y_registrar(c, t, comanda, lineas, origen.momento, enviar))
            fallos.push_back({destino, *motivo});
    }
    return fallos;
}

std::vector<FalloComanda> enviar_lineas_venta(const std::string& db_path, const OrigenComanda& origen,
                                              const std::vector<std::string>& productos, const std::string& observacion,
                                              const EnviarComanda& enviar)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::map<std::string, std::vector<std::string>> por_destino;
    for (const std::string& p : productos)
        if (std::optional<std::string> d = destino_producto(c, p)) por_destino[*d].push_back(p);
    std::vector<FalloComanda> fallos;
    // Walking DESTINOS_COMANDA fixes the order in which printers are tried. A destination name
    // outside that list is never sent.
    for (DestinoComanda destino : DESTINOS_COMANDA) {
        const auto suyos = por_destino.find(nombre_destino(destino));
        if (suyos == por_destino.end()) continue;
        Transaccion t(c);
        Comanda comanda = comanda_de(origen, Comanda::Tipo::nueva, destino);
        comanda.renglones = agrupar_renglones(suyos->second);
        comanda.observacion = observacion;
        // No lines are marked, since a sale with no table has no stored lines.
        if (auto motivo = enviar_y_registrar(c, t, comanda, {}, origen.momento, enviar))
            fallos.push_back({destino, *motivo});
    }
    return fallos;
}

std::vector<LineaConComanda> lineas_con_comanda(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    std::vector<LineaConComanda> lineas;
    for (const Fila& f : c.ejecutar(sql_comandas::LINEAS_CON_COMANDA, {mesa})) lineas.push_back(linea_de(f));
    return lineas;
}

std::optional<std::string> anular_linea(const std::string& db_path, const Anulacion& a, const EnviarComanda& avisar)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    Transaccion t(c);
    // The line is looked up within the given table, so a line that was moved or voided meanwhile
    // is reported instead of touched.
    const Filas f = c.ejecutar(sql_comandas::LINEA_CON_COMANDA, {a.linea_id, a.mesa});
    if (f.empty()) return "La línea ya no está en la mesa " + a.mesa + ".";
    const LineaConComanda linea = linea_de(f[0]);
    // The rejection check runs before anything is printed or deleted.
    if (auto motivo = anulacion_rechazada(c, a.mesa, linea.id)) return motivo;
    // An unsent line never reached a printer, so it is deleted without a reason or a notice.
    if (!linea.enviada()) {
        c.ejecutar(sql_comandas::BORRAR_LINEA, {linea.id});
        t.confirmar();
        return std::nullopt;
    }
    // A reason is required only for sent lines. Returning leaves the transaction unconfirmed.
    if (en_blanco(a.motivo)) return "Indique el motivo de la anulación.";

    OrigenComanda origen{a.mesa, {}, a.cuenta, a.momento};
    // A sent line whose destination name is unknown falls back to the kitchen.
    Comanda aviso = comanda_de(origen, Comanda::Tipo::anulacion, linea.destino.value_or(DestinoComanda::cocina));
    // The notice carries the number of the comanda the line came in.
    aviso.numero = linea.comanda_numero;
    aviso.renglones = {{1, linea.producto}};
    aviso.motivo = a.motivo;
    // A refusal returns before any write, so the line stays on the table and can be voided again.
    if (std::optional<std::string> motivo = avisar(aviso))
        return "No se pudo enviar la anulación a " + nombre_destino(aviso.destino) + ":\n" + *motivo
               + "\nLa línea sigue en la mesa.";

    // The price is recorded in cents. A price centavos_de cannot convert is recorded as 0.
    c.ejecutar(sql_comandas::INSERTAR_ANULACION,
               {formatear(a.momento, FORMATO_DIA), formatear(a.momento, FORMATO_HORA), a.mesa, linea.producto,
                centavos_de(linea.precio).value_or(0), a.motivo, a.cuenta, nulo_o(a.autorizada_por),
                nulo_o(linea.comanda_id)});
    // The record, the removed mark and the removed line all land in the same commit.
    c.ejecutar(sql_comandas::BORRAR_MARCA, {linea.id});
    c.ejecutar(sql_comandas::BORRAR_LINEA, {linea.id});
    t.confirmar();
    return std::nullopt;
}

std::optional<Comanda> reimpresion_ultima_comanda(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    const Filas ultima = c.ejecutar(sql_comandas::ULTIMA_COMANDA_MESA, {mesa});
    // No row and a NULL id both mean that no line now on the table came in a comanda.
    if (ultima.empty() || es_nulo(ultima[0].at(0))) return std::nullopt;
    const long long id = entero(ultima[0][0]);
    // at(0) throws if the comanda row is missing.
    const Fila f = c.ejecutar(sql_comandas::COMANDA, {id}).at(0);
    Comanda r;
    r.tipo = Comanda::Tipo::reimpresion;
    r.numero = entero(f.at(0));
    r.destino = destino_de_nombre(texto(f.at(1))).value_or(DestinoComanda::cocina);
    // A NULL table, as in a sale with no table, leaves mesa empty.
    if (!es_nulo(f.at(2))) r.mesa = texto(f.at(2));
    r.cliente = texto(f.at(3));
    r.cuenta = texto(f.at(4));
    r.hora = texto(f.at(5));
    r.observacion = texto(f.at(6));
    for (const Fila& renglon : c.ejecutar(sql_comandas::RENGLONES, {id}))
        r.renglones.push_back({entero(renglon.at(0)), texto(renglon.at(1))});
    return r;
}

std::optional<std::string> administrador_con_contrasena(const std::string& db_path, const std::string& contrasena)
{
    // An empty password never matches, and the database is not opened.
    if (contrasena.empty()) return std::nullopt;
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    for (const Fila& f : c.ejecutar(sql_comandas::ADMINISTRADORES))
        if (verificar_contrasena(texto(f.at(1)), contrasena)) return texto(f.at(0));
    return std::nullopt;
}

std::vector<DestinoCategoria> leer_destinos_categoria(const Rutas& rutas)
{
    auto c = conectar(rutas);
    std::vector<DestinoCategoria> destinos;
    for (const Fila& f : c->ejecutar(sql_comandas::DESTINOS))
        destinos.push_back({entero(f.at(0)), texto(f.at(1)), destino_de_nombre(texto(f.at(2)))});
    return destinos;
}

void guardar_destinos_categoria(const Rutas& rutas, const std::vector<DestinoCategoria>& destinos)
{
    auto c = conectar(rutas);
    Transaccion t(*c);
    for (const DestinoCategoria& d : destinos) {
        // A category with no destination has its entry removed rather than set to an empty value.
        if (d.destino)
            c->ejecutar(sql_comandas::PONER_DESTINO, {d.categoria_id, nombre_destino(*d.destino)});
        else
            c->ejecutar(sql_comandas::QUITAR_DESTINO, {d.categoria_id});
    }
    // Nothing is committed until every category has been written, so a failure partway leaves all
    // destinations as they were.
    t.confirmar();
}
