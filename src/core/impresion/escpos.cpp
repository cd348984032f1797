/*
 * Builds the byte stream for an ESC/POS receipt printer. DocumentoImpresora appends each command
 * to bytes_ as it is called and returns itself, so calls chain. Text methods convert UTF-8 to the
 * profile's code page with a_tabla, fit it to ancho() and pass each line to renglon; ancho()
 * halves the columns while a double-width size is set. renglon selects the code page with ESC t
 * only before the first line that needs it. inicializar is meant to come first; it resets the
 * printer and that state.
 */
#include "core/impresion/escpos.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;

constexpr char CORTE_TOTAL = 65;
constexpr char CORTE_PARCIAL = 66;
// Lines between the print head and the tear bar of a printer without a
// cutter, so that the last line can be torn off whole.
constexpr int AVANCE_SIN_CORTE = 4;

constexpr std::string_view PUNTOS = "...";

// Goes through unsigned char, so values above 127, such as 250, keep their bit pattern.
char byte(int valor) { return static_cast<char>(static_cast<unsigned char>(valor)); }

bool tiene_bytes_altos(const std::string& codificado)
{
    return std::any_of(codificado.begin(), codificado.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Code page bytes cut to a width, with "..." when something is left out.
std::string cortar_a(const std::string& codificado, int ancho)
{
    // A negative width counts as zero.
    const auto limite = static_cast<std::size_t>(std::max(ancho, 0));
    if (codificado.size() <= limite) return codificado;
    // With no room for more than the dots, the text is simply cut. A width of 10 with 14 bytes
    // gives 7 bytes plus "...", while a width of 3 gives 3 bytes.
    if (limite <= PUNTOS.size()) return codificado.substr(0, limite);
    return codificado.substr(0, limite - PUNTOS.size()) + std::string(PUNTOS);
}

// Greedy wrapping of one paragraph at spaces; runs of spaces collapse.
std::vector<std::string> partir_en_lineas(const std::string& parrafo, std::size_t ancho)
{
    std::vector<std::string> lineas;
    std::string actual;
    std::size_t desde = 0;
    while (desde < parrafo.size()) {
        const std::size_t espacio = std::min(parrafo.find(' ', desde), parrafo.size());
        std::string palabra = parrafo.substr(desde, espacio - desde);
        desde = espacio + 1;
        if (palabra.empty()) continue;
        // At width 10, "uno dos tres cuatro" starts with "uno dos" at 7. Adding " tres" would make
        // 12, so "tres" starts a new line, and "tres cuatro" would be 11. The result is uno dos /
        // tres / cuatro.
        if (!actual.empty() && actual.size() + 1 + palabra.size() <= ancho) {
            actual += ' ' + palabra;
            continue;
        }
        if (!actual.empty()) lineas.push_back(std::move(actual));
        // A word longer than the width is cut into full-width pieces, and its rest starts the next
        // line: "abcdefghijkl" at width 5 gives abcde and fghij, with kl carried on.
        for (; palabra.size() > ancho; palabra.erase(0, ancho)) lineas.push_back(palabra.substr(0, ancho));
        actual = std::move(palabra);
    }
    // An empty or all-space paragraph still yields one empty line, so it prints a blank line.
    if (!actual.empty() || lineas.empty()) lineas.push_back(std::move(actual));
    return lineas;
}

}  // namespace

DocumentoImpresora::DocumentoImpresora(const PerfilImpresora& perfil) : perfil_(perfil) {}

DocumentoImpresora& DocumentoImpresora::inicializar()
{
    orden({ESC, '@'});
    tamano_ = TamanoImpresora::normal;
    tabla_elegida_ = false;
    return *this;
}

DocumentoImpresora& DocumentoImpresora::alinear(AlineacionImpresora alineacion)
{
    orden({ESC, 'a', byte(static_cast<int>(alineacion))});
    return *this;
}

DocumentoImpresora& DocumentoImpresora::negrita(bool activa)
{
    orden({ESC, 'E', byte(activa ? 1 : 0)});
    return *this;
}

DocumentoImpresora& DocumentoImpresora::tamano(TamanoImpresora tamano)
{
    orden({GS, '!', byte(static_cast<int>(tamano))});
    tamano_ = tamano;
    return *this;
}

DocumentoImpresora& DocumentoImpresora::texto(std::string_view utf8)
{
    const auto ancho_linea = static_cast<std::size_t>(ancho());
    std::size_t desde = 0;
    for (;;) {
        const std::size_t salto = std::min(utf8.find('\n', desde), utf8.size());
        // Each '\n'-separated paragraph is wrapped on its own: "a\n" gives a line "a" and a blank
        // line.
        for (const std::string& linea :
             partir_en_lineas(a_tabla(utf8.substr(desde, salto - desde), perfil_.tabla), ancho_linea))
            renglon(linea);
        if (salto == utf8.size()) return *this;
        desde = salto + 1;
    }
}

DocumentoImpresora& DocumentoImpresora::linea_con_importe(std::string_view nombre, std::string_view importe)
{
    const std::string monto = cortar_a(a_tabla(importe, perfil_.tabla), ancho());
    // The room for the name, keeping one space before the amount: 32 columns and a 4-byte amount
    // leave 27.
    const int libre = ancho() - static_cast<int>(monto.size()) - 1;
    const std::string nombre_codificado = a_tabla(nombre, perfil_.tabla);
    // When the amount fills the line, the name goes on its own line and the amount goes
    // right-aligned below it.
    if (libre < 1) {
        renglon(cortar_a(nombre_codificado, ancho()));
        renglon(std::string(static_cast<std::size_t>(ancho()) - monto.size(), ' ') + monto);
        return *this;
    }
    const std::string izquierda = cortar_a(nombre_codificado, libre);
    renglon(izquierda + std::string(static_cast<std::size_t>(ancho()) - izquierda.size() - monto.size(), ' ') + monto);
    return *this;
}

DocumentoImpresora& DocumentoImpresora::raya()
{
    renglon(std::string(static_cast<std::size_t>(ancho()), '-'));
    return *this;
}

DocumentoImpresora& DocumentoImpresora::avanzar(int lineas)
{
    // ESC d takes a single byte, hence the clamp to 0..255.
    orden({ESC, 'd', byte(std::clamp(lineas, 0, 255))});
    return *this;
}

DocumentoImpresora& DocumentoImpresora::cortar()
{
    switch (perfil_.corte) {
    case PerfilImpresora::Corte::total: orden({GS, 'V', CORTE_TOTAL, 0}); break;
    case PerfilImpresora::Corte::parcial: orden({GS, 'V', CORTE_PARCIAL, 0}); break;
    case PerfilImpresora::Corte::ninguno: avanzar(AVANCE_SIN_CORTE); break;
    }
    return *this;
}

DocumentoImpresora& DocumentoImpresora::abrir_cajon()
{
    // Pin 2 (m = 0), 25 × 2 ms on and 250 × 2 ms off: long enough for the
    // drawers cafés use, short enough not to overheat the solenoid.
    orden({ESC, 'p', 0, 25, byte(250)});
    return *this;
}

int DocumentoImpresora::ancho() const
{
    // A size value with any bit set in its high nibble widens the characters, so half the columns
    // fit: 42 gives 21, and the width never drops below 1.
    const bool doble_ancho = (static_cast<int>(tamano_) & 0xF0) != 0;
    return std::max(1, doble_ancho ? perfil_.columnas / 2 : perfil_.columnas);
}

void DocumentoImpresora::orden(std::initializer_list<char> secuencia)
{
    bytes_.append(secuencia.begin(), secuencia.end());
}

void DocumentoImpresora::renglon(const std::string& codificado)
{
    // ESC @ leaves the printer on its default table, which is not ours.
    if (!tabla_elegida_ && tiene_bytes_altos(codificado)) {
        orden({ESC, 't', byte(numero_escpos(perfil_.tabla))});
        tabla_elegida_ = true;
    }
    bytes_ += codificado;
    // Each line ends with a line feed, which prints it.
    bytes_ += LF;
}
