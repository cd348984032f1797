/*
 * Reads a table's bill and writes its split into parts and the payment of one part. The readers in
 * the anonymous namespace feed leer_cuenta: it reads the table row, the lines with their parts,
 * and the stored split and balance, then turns them into the parts as they stand. guardar_division
 * and cobrar_parte build every statement from the waiter's view `vista` and pass them to
 * en_transaccion with a condition. That condition reads the table again through mesa_distinta and
 * refuses when it no longer matches. anulacion_rechazada and parte_de_ticket are reads for voiding
 * a line and reprinting a ticket.
 */
#include "store/mesas/dividir_datos.h"

#include <algorithm>

#include "core/comun/centavos.h"
#include "store/mesas/cuotas_datos.h"
#include "store/mesas/sql_dividir.h"
#include "store/venta/sql_ventas.h"
#include "store/venta/venta_datos.h"

namespace {

std::vector<LineaMesa> leer_lineas(Conexion& c, const std::string& mesa)
{
    std::vector<LineaMesa> lineas;
    for (const Fila& f : c.ejecutar(sql_dividir::LINEAS, {mesa})) {
        std::optional<int> parte;
        // A null part comes from the LEFT JOIN: the line has no partes_cuenta row, because it was
        // stored after the split or no split exists.
        if (!es_nulo(f[3])) parte = static_cast<int>(entero(f[3]));
        lineas.push_back({entero(f[0]), texto(f[1]), real(f[2]), parte});
    }
    return lineas;
}

std::vector<ParteCuenta> leer_division(Conexion& c, const std::string& mesa)
{
    std::vector<ParteCuenta> partes;
    for (const Fila& f : c.ejecutar(sql_dividir::DIVISION, {mesa})) {
        std::optional<long long> numero;
        // The ticket number stays null until the part is paid.
        if (!es_nulo(f[4])) numero = entero(f[4]);
        partes.push_back(
            {static_cast<int>(entero(f[0])), static_cast<int>(entero(f[1])), entero(f[2]) != 0, entero(f[3]), numero});
    }
    return partes;
}

long long leer_saldo(Conexion& c, const std::string& mesa)
{
    const Filas f = c.ejecutar(sql_dividir::SALDO, {mesa});
    // With no balance row, the parts carry nothing beyond the lines, so 0.
    return f.empty() ? 0 : entero(f[0][0]);
}

std::optional<std::string> lineas_sin_parte(const CuentaMesa& vista, const std::string& mesa)
{
    // With no split at all, no line has a part, so this refuses too. A table with no lines passes,
    // because all_of is true on an empty range.
    const bool todas =
        std::all_of(vista.lineas.begin(), vista.lineas.end(), [](const LineaMesa& l) { return l.parte; });
    if (todas) return std::nullopt;
    return "Se agregaron productos a la mesa " + mesa + " después de dividir la cuenta. Vuelva a dividirla.";
}

}  // namespace

std::optional<CuentaMesa> leer_cuenta(Conexion& c, const std::string& mesa)
{
    const Filas fila = c.ejecutar(sql_dividir::MESA, {mesa});
    // A table that is not in mesas has no bill.
    if (fila.empty()) return std::nullopt;
    CuentaMesa cuenta{
        texto(fila[0][0]), static_cast<int>(entero(fila[0][1])), texto(fila[0][2]), leer_lineas(c, mesa), {}};
    // The lines are read before the split, because partes_vigentes needs them together with the
    // discount and the stored balance.
    cuenta.division = partes_vigentes(cuenta.lineas, cuenta.descuento, leer_division(c, mesa), leer_saldo(c, mesa));
    return cuenta;
}

std::optional<CuentaMesa> leer_cuenta_mesa(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    return leer_cuenta(c, mesa);
}

std::optional<std::string> mesa_distinta(Conexion& c, const std::string& mesa, const CuentaMesa& vista)
{
    const std::optional<CuentaMesa> ahora = leer_cuenta(c, mesa);
    if (!ahora) return "La mesa " + mesa + " ya no está en el plano. Vuelva a abrir el mapa.";
    // The fresh read is compared with the view through CuentaMesa's operator==.
    if (*ahora == vista) return std::nullopt;
    return "El pedido de la mesa " + mesa + " cambió en otra terminal. Vuelva a abrir la mesa desde el mapa.";
}

std::optional<std::string> anulacion_rechazada(Conexion& c, const std::string& mesa, long long linea_id)
{
    const std::optional<CuentaMesa> cuenta = leer_cuenta(c, mesa);
    // Only an equal split is checked, and its first part stands for all of them, because
    // guardar_division stores one `iguales` for every part.
    if (!cuenta || cuenta->division.empty() || !cuenta->division.front().iguales) return std::nullopt;
    long long cobrado = 0;
    for (const ParteCuenta& p : cuenta->division)
        if (p.numero) cobrado = sumar_centavos(cobrado, p.total_centavos);
    std::vector<LineaPedido> quedan;
    for (const LineaMesa& l : cuenta->lineas)
        if (l.id != linea_id) quedan.push_back({l.producto, l.precio, true});
    const long long total = total_en_centavos(quedan, cuenta->descuento);
    // Example: three equal shares of 1000 with two paid gives cobrado 2000. If voiding a 1500 line
    // leaves a total of 1500, the void is refused; if it leaves 2000, it is allowed.
    if (cobrado <= total) return std::nullopt;
    return "La cuenta de la mesa " + mesa + " está dividida en partes iguales y lo ya cobrado (" + pesos(cobrado)
           + ") superaría el total que quedaría en la mesa (" + pesos(total) + "). No se puede anular la línea.";
}

std::optional<ParteCuenta> parte_de_ticket(Conexion& c, long long numero)
{
    const Filas f = c.ejecutar(sql_dividir::PARTE_DE_TICKET, {numero});
    if (f.empty()) return std::nullopt;
    // The amount is left at 0, because the ticket's own total is that amount.
    return ParteCuenta{static_cast<int>(entero(f[0][0])), static_cast<int>(entero(f[0][1])), entero(f[0][2]) != 0, 0,
                       numero};
}

Resultado guardar_division(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int partes,
                           bool iguales, const std::vector<int>& parte_de_linea)
{
    std::vector<LineaMesa> lineas = vista.lineas;
    if (iguales) {
        std::vector<LineaPedido> pedido;
        for (const LineaMesa& l : vista.lineas) pedido.push_back({l.producto, l.precio, true});
        // Refuses a share that would be zero or less.
        cuotas_iguales(total_en_centavos(pedido, vista.descuento), partes);
        // In an equal split every line gets part 0, because every line is in every share.
        for (LineaMesa& l : lineas) l.parte = 0;
    } else {
        if (const auto motivo = revisar_partes(parte_de_linea, partes)) throw std::runtime_error(*motivo);
        // This check runs after revisar_partes, so a well-formed list of the wrong length is still
        // refused here.
        if (parte_de_linea.size() != lineas.size()) throw std::runtime_error("Cada producto debe estar en una parte.");
        for (std::size_t i = 0; i < lineas.size(); ++i) lineas[i].parte = parte_de_linea[i];
    }
    std::vector<ParteCuenta> nuevas;
    // Parts are numbered 1 to `partes`, and none is paid yet.
    for (int parte = 1; parte <= partes; ++parte) nuevas.push_back({parte, partes, iguales, 0, std::nullopt});
    // A new split starts with a balance of 0; only payments of parts by lines leave one.
    const std::vector<ParteCuenta> montos = partes_vigentes(lineas, vista.descuento, nuevas, 0);

    // The old rows go first. partes_cuenta is keyed by line id and divisiones_cuenta by (mesa,
    // parte), so leftover rows would collide with the inserts that follow.
    std::vector<Paso> pasos{{sql_dividir::OLVIDAR_PARTES, {mesa}},
                            {sql_dividir::OLVIDAR_DIVISION, {mesa}},
                            {sql_dividir::OLVIDAR_SALDO, {mesa}}};
    for (const LineaMesa& l : lineas)
        pasos.push_back({sql_dividir::ASIGNAR_PARTE, {l.id, static_cast<long long>(*l.parte)}});
    for (const ParteCuenta& p : montos)
        pasos.push_back({sql_dividir::CREAR_PARTE,
                         {mesa, static_cast<long long>(p.parte), static_cast<long long>(partes),
                          static_cast<long long>(iguales), p.total_centavos}});
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = mesa_distinta(c, mesa, vista)) return motivo;
        // A split is refused while equal shares of the table are paid.
        return cuotas_cobradas(c, mesa);
    });
}

Resultado cobrar_parte(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int parte,
                       const Venta& venta)
{
    const auto encontrada = std::find_if(vista.division.begin(), vista.division.end(),
                                         [parte](const ParteCuenta& x) { return x.parte == parte; });
    // An unknown part returns a failed result instead of throwing.
    if (encontrada == vista.division.end()) return {false, {}, "La parte " + std::to_string(parte) + " no existe."};
    const ParteCuenta& p = *encontrada;
    // VENTA_DE_PARTE reads the 'tickets' counter, so it is pushed after the sale's own steps in
    // both branches.
    const Paso registro{sql_dividir::VENTA_DE_PARTE,
                        {static_cast<long long>(parte), static_cast<long long>(p.partes),
                         static_cast<long long>(p.iguales)}};
    std::vector<Paso> pasos;
    if (es_ultima_parte(vista, parte)) {
        // What is left on the table is this part: its sale frees the table.
        Venta con_mesa = venta;
        con_mesa.mesa = mesa;
        pasos = pasos_de_venta(con_mesa);
        pasos.push_back(registro);
    } else {
        Venta sin_mesa = venta;
        // Without the table, the sale's steps leave the table occupied. MESA_DE_LA_VENTA then
        // writes the table on the sale's row.
        sin_mesa.mesa.reset();
        // Equal shares delete no lines and keep no balance, because each share is charged against
        // all the lines.
        if (!p.iguales) {
            pasos.push_back({sql_dividir::BORRAR_LINEAS_PARTE, {mesa, static_cast<long long>(parte)}});
            pasos.push_back({sql_dividir::GUARDAR_SALDO, {mesa, saldo_tras_cobrar(vista, parte)}});
        }
        const std::vector<Paso> de_venta = pasos_de_venta(sin_mesa);
        pasos.insert(pasos.end(), de_venta.begin(), de_venta.end());
        pasos.push_back({sql_dividir::MESA_DE_LA_VENTA, {mesa}});
        // Recording the amount charged keeps anulacion_rechazada's sum exact after the lines
        // change.
        pasos.push_back({sql_dividir::PARTE_COBRADA, {p.total_centavos, mesa, static_cast<long long>(parte)}});
        pasos.push_back(registro);
        // This drops the partes_cuenta rows of the lines that BORRAR_LINEAS_PARTE just deleted.
        pasos.push_back({sql_dividir::LIMPIAR_PARTES, {}});
    }
    pasos.push_back({sql_ventas::NUMERO_TOMADO, {}});
    const Comprobante comprobante = guardar_clave_de_venta(pasos);
    const auto condicion = [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = mesa_distinta(c, mesa, vista)) return motivo;
        // Paying is refused while any line has no part, for example a line added after the split.
        if (auto motivo = lineas_sin_parte(vista, mesa)) return motivo;
        // The view has just matched the table, so the view's ticket number is the stored one.
        if (p.numero) return "La parte " + std::to_string(parte) + " ya está cobrada.";
        return std::nullopt;
    };
    return en_transaccion(db_path, pasos, condicion, comprobante);
}
