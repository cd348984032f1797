#pragma once
// The ticket and pre-bill of an order: file name, layout and writing.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/comun/instalacion.h"
#include "core/documentos/diseno.h"
#include "core/venta/pedido.h"

struct LineaDocumento {
    std::string nombre;
    double precio = 0.0;
};

struct DatosDocumento {
    bool es_precuenta = false;
    std::string cliente;  // already stripped of surrounding white space
    std::vector<LineaDocumento> lineas;
    int descuento = 0;
    std::string observacion;
    std::optional<std::string> metodo_pago;
    // A reprint of a recorded ticket: marked "COPIA" next to its title.
    bool copia = false;
    // The amount charged, when the lines and the discount alone do not give
    // it: a part of a split table takes its cents of the table's total, and
    // a reprint shows what its sale recorded. The discount shown is then
    // what lies between the subtotal and it.
    std::optional<long long> total_centavos;
};

// "PRECUENTA" or "TICKET".
const char* palabra_tipo(bool es_precuenta);

// The amounts the order screen showed and the sale recorded: importe_pedido
// of the lines' prices in order and the discount, or the total a part of a
// split table was charged when the document says so. Throws as it does.
ImportePedido importe_documento(const DatosDocumento& datos);

// Keeps letters and digits of any script, spaces and underscores; drops
// trailing white space; spaces become underscores. At most
// LARGO_MAXIMO_CLIENTE characters and BYTES_MAXIMOS_CLIENTE bytes are kept,
// so that a long name still gives a file name the system accepts.
constexpr std::size_t LARGO_MAXIMO_CLIENTE = 100;
constexpr std::size_t BYTES_MAXIMOS_CLIENTE = 200;
std::string limpiar_cliente(const std::string& cliente);

// "{TYPE}_{cleaned client}_{stamp}.pdf", "..._{stamp}_COPIA.pdf" for a
// reprint, which so never replaces the original.
std::string nombre_archivo_documento(const DatosDocumento& datos, const std::tm& momento);

// Every text of every page at its position (US Letter).
Diseno disenar_documento_pedido(const DatosDocumento& datos, const std::tm& momento);

// Writes the document into the kind's folder (created when missing),
// replacing a file of the same name, and returns its path. Throws
// std::exception with the reason on failure.
std::string escribir_documento_pedido(const Rutas& rutas, const DatosDocumento& datos, const std::tm& momento);
