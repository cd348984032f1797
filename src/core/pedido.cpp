/*
 * Helpers of the order screen: finding a removable line, applying the percentage discount, and
 * building the texts shown for the total, the discount, each line and each product button.
 */
#include "core/pedido.h"

#include <QChar>
#include <QList>

#include "core/dinero.h"

std::optional<std::size_t> primera_desbloqueada(const std::vector<LineaPedido>& lineas, const std::string& name,
                                                double price)
{
    for (std::size_t i = 0; i < lineas.size(); ++i)
        if (!lineas[i].bloqueado && lineas[i].name == name && lineas[i].price == price) return i;
    return std::nullopt;
}

// descuento is a percentage: 200 at 10 gives 200 × 0.9 = 180.
double total_con_descuento(double total, int descuento) { return total * (1 - descuento / 100.0); }

std::string texto_total(double total, int descuento)
{
    double mostrado = total_con_descuento(total, descuento);
    // Values within half a cent of zero become an exact zero before they are formatted.
    if (mostrado > -0.005 && mostrado < 0.005) mostrado = 0.0;
    return "Total: $" + dos_decimales(mostrado);
}

std::string texto_descuento(int descuento)
{
    // Zero or a negative discount gives an empty text.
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
        // Checking after each digit keeps the running value small: "0100" gives 100, while "101"
        // is refused at its last digit.
        if (valor > 100) return std::nullopt;
    }
    return valor;
}

// An empty field is accepted while typing, though leer_descuento itself rejects it.
bool descuento_aceptable(QStringView propuesto) { return propuesto.isEmpty() || leer_descuento(propuesto).has_value(); }

QString recortar(const QString& texto) { return texto.trimmed(); }
