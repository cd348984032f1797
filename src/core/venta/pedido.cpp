/*
 * Turns an order's lines into amounts and display texts, and reads the discount field. subtotal_de
 * sums the prices; importe_pedido checks the size, then turns the subtotal and the discounted
 * total into cents with centavos_mostrados, and texto_total shows that total. leer_descuento reads
 * digits with a running cap of 100, and descuento_aceptable reuses it.
 */
#include "core/venta/pedido.h"

#include <QChar>
#include <QList>

#include <cmath>
#include <stdexcept>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"

std::optional<std::size_t> primera_desbloqueada(const std::vector<LineaPedido>& lineas, const std::string& name,
                                                double price)
{
    // Scans in line order and skips locked lines, so a locked line is never returned even when it
    // is the only match.
    for (std::size_t i = 0; i < lineas.size(); ++i)
        if (!lineas[i].bloqueado && lineas[i].name == name && lineas[i].price == price) return i;
    return std::nullopt;
}

double total_con_descuento(double total, int descuento) { return total * (1 - descuento / 100.0); }

double subtotal_de(const std::vector<LineaPedido>& lineas)
{
    double subtotal = 0.0;
    for (const LineaPedido& linea : lineas) subtotal += linea.price;
    return subtotal;
}

ImportePedido importe_pedido(double subtotal, int descuento)
{
    // The negated comparison also refuses NaN, since every comparison with NaN is false.
    if (!(std::fabs(subtotal) < SUBTOTAL_MAXIMO)) throw std::runtime_error(PEDIDO_DEMASIADO_GRANDE);
    // Below the limit both amounts have their cents.
    const long long sub = *centavos_mostrados(subtotal);
    const long long total = *centavos_mostrados(total_con_descuento(subtotal, descuento));
    // The discount is the difference of the two cent amounts, so the three always add up: subtotal
    // 10.00 at 15 % gives a total of 8.50 and a discount of 150 cents.
    return {sub, sub - total, total};
}

std::string texto_total(double total, int descuento)
{
    // An order too large to record still shows what it adds up to.
    if (!(std::fabs(total) < SUBTOTAL_MAXIMO)) return "Total: $" + dos_decimales(total_con_descuento(total, descuento));
    return "Total: $" + texto_centavos(importe_pedido(total, descuento).total);
}

std::string texto_descuento(int descuento)
{
    if (descuento <= 0) return {};
    return "Descuento: " + std::to_string(descuento) + "%";
}

std::string texto_linea(const std::string& name, double price) { return name + "  -  $" + dos_decimales(price); }

std::string texto_boton_producto(const std::string& name, double price) { return name + "\n$" + texto_dinero(price); }

std::optional<int> leer_descuento(QStringView texto)
{
    if (texto.isEmpty()) return std::nullopt;
    int valor = 0;
    // Code points, so that digits outside the basic plane count too.
    for (const uint c : texto.toUcs4()) {
        if (!QChar::isDigit(c)) return std::nullopt;
        valor = valor * 10 + QChar::digitValue(c);
        // Checked after each digit, so long input stops early and valor cannot overflow: "0100"
        // ends at 100, "101" fails on its third digit.
        if (valor > 100) return std::nullopt;
    }
    return valor;
}

bool descuento_aceptable(QStringView propuesto) { return propuesto.isEmpty() || leer_descuento(propuesto).has_value(); }

QString recortar(const QString& texto) { return texto.trimmed(); }
