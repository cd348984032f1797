/*
 * Reads a table's bill with its lines and any split, and writes either a new split or the sale of
 * one part. A CuentaMesa read through leer_cuenta is the view the terminal showed.
 * guardar_division and cobrar_parte build every statement from that view in advance. They then
 * pass en_transaccion a check that rereads the table and compares it with the view, so a bill
 * changed on another terminal yields a message instead of a write. Amounts are computed in cents
 * from the same lines the view holds.
 */
#include "store/dividir_datos.h"

#include <algorithm>

#include "store/sql_dividir.h"
#include "store/sql_ventas.h"
#include "store/venta_datos.h"

namespace {

// Columns are id, product, price and part. A null part becomes an empty optional, which
// lineas_sin_parte treats as a line added after the split.
std::vector<LineaMesa> leer_lineas(Conexion& c, const std::string& mesa)
{
    std::vector<LineaMesa> lineas;
    for (const Fila& f : c.ejecutar(sql_dividir::LINEAS, {mesa})) {
        std::optional<int> parte;
        if (!es_nulo(f[3])) parte = static_cast<int>(entero(f[3]));
        lineas.push_back({entero(f[0]), texto(f[1]), real(f[2]), parte});
    }
    return lineas;
}

// Each row gives the part number, the number of parts, whether the split is equal, the amount and
// a nullable number. A present number marks the part as charged, and cobrar_parte refuses to
// charge it again.
std::vector<ParteCuenta> leer_division(Conexion& c, const std::string& mesa)
{
    std::vector<ParteCuenta> partes;
    for (const Fila& f : c.ejecutar(sql_dividir::DIVISION, {mesa})) {
        std::optional<long long> numero;
        if (!es_nulo(f[4])) numero = entero(f[4]);
        partes.push_back(
            {static_cast<int>(entero(f[0])), static_cast<int>(entero(f[1])), entero(f[2]) != 0, entero(f[3]), numero});
    }
    return partes;
}

// For each part from 1 to partes, totals the lines whose parte_de_linea entry equals that part,
// applying the discount per part. parte_de_linea is indexed like vista.lineas, which
// guardar_division checks before calling. Example: three lines A, B and C with parts [1,2,1] and
// partes 2 give two amounts, A+C and B.
std::vector<long long> montos_por_lineas(const CuentaMesa& vista, int partes, const std::vector<int>& parte_de_linea)
{
    std::vector<long long> montos;
    for (int parte = 1; parte <= partes; ++parte) {
        std::vector<LineaPedido> lineas;
        for (std::size_t i = 0; i < vista.lineas.size(); ++i)
            if (parte_de_linea[i] == parte) lineas.push_back({vista.lineas[i].producto, vista.lineas[i].precio, true});
        montos.push_back(total_en_centavos(lineas, vista.descuento));
    }
    return montos;
}

// Totals every line once, with the discount applied to the whole bill, and only then lets
// cuotas_iguales divide that total into `partes` amounts.
std::vector<long long> montos_iguales(const CuentaMesa& vista, int partes)
{
    std::vector<LineaPedido> lineas;
    for (const LineaMesa& l : vista.lineas) lineas.push_back({l.producto, l.precio, true});
    return cuotas_iguales(total_en_centavos(lineas, vista.descuento), partes);
}

// Works on the view, not on a reread. Because mesa_distinta runs first in the check, the view
// equals the stored bill at that point.
std::optional<std::string> lineas_sin_parte(const CuentaMesa& vista, const std::string& mesa)
{
    const bool todas =
        std::all_of(vista.lineas.begin(), vista.lineas.end(), [](const LineaMesa& l) { return l.parte; });
    if (todas) return std::nullopt;
    return "Se agregaron productos a la mesa " + mesa + " después de dividir la cuenta. Vuelva a dividirla.";
}

}  // namespace

// The table row is read first; when it is missing, neither lines nor split are read. Columns 0 to
// 2 of MESA fill the first three fields.
std::optional<CuentaMesa> leer_cuenta(Conexion& c, const std::string& mesa)
{
    const Filas fila = c.ejecutar(sql_dividir::MESA, {mesa});
    if (fila.empty()) return std::nullopt;
    return CuentaMesa{texto(fila[0][0]), static_cast<int>(entero(fila[0][1])), texto(fila[0][2]), leer_lineas(c, mesa),
                      leer_division(c, mesa)};
}

std::optional<CuentaMesa> leer_cuenta_mesa(const std::string& db_path, const std::string& mesa)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    return leer_cuenta(c, mesa);
}

// The reread bill is compared with the view as a whole through ==. A missing table gets its own
// message, distinct from a changed order.
std::optional<std::string> mesa_distinta(Conexion& c, const std::string& mesa, const CuentaMesa& vista)
{
    const std::optional<CuentaMesa> ahora = leer_cuenta(c, mesa);
    if (!ahora) return "La mesa " + mesa + " ya no está en el plano. Vuelva a abrir el mapa.";
    if (*ahora == vista) return std::nullopt;
    return "El pedido de la mesa " + mesa + " cambió en otra terminal. Vuelva a abrir la mesa desde el mapa.";
}

// Any row from CUOTAS_COBRADAS refuses; an empty result lets the split be rewritten.
std::optional<std::string> cuotas_cobradas(Conexion& c, const std::string& mesa)
{
    if (c.ejecutar(sql_dividir::CUOTAS_COBRADAS, {mesa}).empty()) return std::nullopt;
    return "La cuenta de la mesa " + mesa
           + " está dividida en partes iguales y ya tiene partes cobradas. Cobre las que faltan desde \"✂️ Dividir "
             "cuenta\".";
}

// Appends the two cleanup statements to a caller's step list without running them.
void agregar_limpieza_division(std::vector<Paso>& pasos)
{
    pasos.push_back({sql_dividir::LIMPIAR_PARTES, {}});
    pasos.push_back({sql_dividir::LIMPIAR_DIVISIONES, {}});
}

// All validation happens before any statement is built; a bad assignment throws std::runtime_error
// rather than returning a failed Resultado.
Resultado guardar_division(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int partes,
                           bool iguales, const std::vector<int>& parte_de_linea)
{
    std::vector<long long> montos;
    if (iguales) {
        montos = montos_iguales(vista, partes);
    } else {
        // revisar_partes's reason is thrown as it stands. After that, the assignment must have
        // exactly one entry per line.
        if (const auto motivo = revisar_partes(parte_de_linea, partes)) throw std::runtime_error(*motivo);
        if (parte_de_linea.size() != vista.lineas.size())
            throw std::runtime_error("Cada producto debe estar en una parte.");
        montos = montos_por_lineas(vista, partes, parte_de_linea);
    }

    // The old parts and split are dropped first. Then every line gets its part (0 for an equal
    // split), and finally one row per part with its amount, so the new split replaces the old one
    // inside a single transaction.
    std::vector<Paso> pasos{{sql_dividir::OLVIDAR_PARTES, {mesa}}, {sql_dividir::OLVIDAR_DIVISION, {mesa}}};
    for (std::size_t i = 0; i < vista.lineas.size(); ++i)
        pasos.push_back({sql_dividir::ASIGNAR_PARTE,
                         {vista.lineas[i].id, static_cast<long long>(iguales ? 0 : parte_de_linea[i])}});
    // montos is indexed from zero, so part 1 takes montos[0].
    for (int parte = 1; parte <= partes; ++parte)
        pasos.push_back({sql_dividir::CREAR_PARTE,
                         {mesa, static_cast<long long>(parte), static_cast<long long>(partes),
                          static_cast<long long>(iguales), montos[static_cast<std::size_t>(parte - 1)]}});
    // Refused when the bill differs from the view, or when an equal split already has charged
    // parts.
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = mesa_distinta(c, mesa, vista)) return motivo;
        return cuotas_cobradas(c, mesa);
    });
}

Resultado cobrar_parte(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int parte,
                       const Venta& venta)
{
    // The part is looked up in the view's split; a part number absent there is rejected before any
    // database access.
    const auto encontrada = std::find_if(vista.division.begin(), vista.division.end(),
                                         [parte](const ParteCuenta& x) { return x.parte == parte; });
    if (encontrada == vista.division.end()) return {false, {}, "La parte " + std::to_string(parte) + " no existe."};
    const ParteCuenta& p = *encontrada;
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
        // Any part other than the last is sold without the table. For a split by lines, that
        // part's lines are deleted first. Then come the sale's steps, the table linked to the
        // sale, the part marked charged, the record of the part's sale, and the parts cleanup.
        Venta sin_mesa = venta;
        sin_mesa.mesa.reset();
        if (!p.iguales) pasos.push_back({sql_dividir::BORRAR_LINEAS_PARTE, {mesa, static_cast<long long>(parte)}});
        const std::vector<Paso> de_venta = pasos_de_venta(sin_mesa);
        pasos.insert(pasos.end(), de_venta.begin(), de_venta.end());
        pasos.push_back({sql_dividir::MESA_DE_LA_VENTA, {mesa}});
        pasos.push_back({sql_dividir::PARTE_COBRADA, {mesa, static_cast<long long>(parte)}});
        pasos.push_back(registro);
        pasos.push_back({sql_dividir::LIMPIAR_PARTES, {}});
    }
    // NUMERO_TOMADO is appended as the final step in both branches.
    pasos.push_back({sql_ventas::NUMERO_TOMADO, {}});
    return en_transaccion(db_path, pasos, [&](Conexion& c) -> std::optional<std::string> {
        if (auto motivo = mesa_distinta(c, mesa, vista)) return motivo;
        if (auto motivo = lineas_sin_parte(vista, mesa)) return motivo;
        // p.numero comes from the view. Since the view has just matched the reread bill, an
        // engaged number means the part was already charged.
        if (p.numero) return "La parte " + std::to_string(parte) + " ya está cobrada.";
        return std::nullopt;
    });
}
