#pragma once
// The current order without widgets: its lines, the texts that show it and
// the checks of what the waiter types.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringView>

// One line of the order. A locked line came from a table's stored order and
// can only leave with the whole order.
struct LineaPedido {
    std::string name;
    double price = 0.0;
    bool bloqueado = false;
};

// Position of the first unlocked line with this name and price. Equal
// unlocked lines are interchangeable, so the first one is the one to drop.
std::optional<std::size_t> primera_desbloqueada(const std::vector<LineaPedido>& lineas, const std::string& name,
                                                double price);

// total × (1 − descuento / 100)
double total_con_descuento(double total, int descuento);

// The sum of the lines' prices in line order, as every total of an order
// adds them.
double subtotal_de(const std::vector<LineaPedido>& lineas);

// An order's amounts in whole cents, as the order screen shows them: the
// subtotal and the total to the cent as two decimals show them, the discount
// what lies between. Every place that shows or stores an order's total (the
// screen, the ticket and pre-bill, the receipt printer, the stored sale)
// takes it from here, so they never differ by a cent.
struct ImportePedido {
    long long subtotal = 0;
    long long descuento = 0;
    long long total = 0;
};

// Orders of this subtotal or more are refused: past it a double no longer
// holds every cent, and the cents recorded could differ from those shown.
constexpr double SUBTOTAL_MAXIMO = 1e13;
constexpr const char* PEDIDO_DEMASIADO_GRANDE = "El total del pedido es demasiado grande para registrarlo.";

// From the subtotal (subtotal_de) and the discount percentage: the total is
// subtotal × (1 − descuento / 100), the discount subtotal − total, so that a
// 0 % discount is always 0.00. Throws std::runtime_error with
// PEDIDO_DEMASIADO_GRANDE when the subtotal is not a finite number below
// SUBTOTAL_MAXIMO (in size).
ImportePedido importe_pedido(double subtotal, int descuento);

// "Total: $12.50": the total importe_pedido counts, never -0.00. An order
// too large to record still shows its amount, as two decimals.
std::string texto_total(double total, int descuento);

// "Descuento: 10%", or empty without a discount.
std::string texto_descuento(int descuento);

// "Café  -  $2.50"
std::string texto_linea(const std::string& name, double price);

// "Café\n$2.5": the product button shows the price as money text.
std::string texto_boton_producto(const std::string& name, double price);

// The discount typed so far: decimal digits of any script, read with their
// value, making 0 to 100 (leading zeros allowed). Nothing for an empty or
// any other text.
std::optional<int> leer_descuento(QStringView texto);

// Whether the discount field may take this text after a keystroke, a paste
// or a deletion: empty, or a discount leer_descuento accepts.
bool descuento_aceptable(QStringView propuesto);

// Surrounding white space (spaces, tabs, line breaks, other Unicode blanks)
// removed, as every field of the order screen is read.
QString recortar(const QString& texto);
