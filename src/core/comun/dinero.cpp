#include "core/comun/dinero.h"

#include <charconv>
#include <cmath>

std::string texto_dinero(double monto)
{
    if (std::isnan(monto)) return "nan";
    if (std::isinf(monto)) return monto > 0 ? "inf" : "-inf";
    const double magnitud = std::fabs(monto);
    const bool exponente = magnitud != 0.0 && (magnitud >= 1e16 || magnitud < 1e-4);
    char buf[64];
    auto [fin, ec] = exponente ? std::to_chars(buf, buf + sizeof buf, monto, std::chars_format::scientific)
                               : std::to_chars(buf, buf + sizeof buf, monto, std::chars_format::fixed);
    std::string s(buf, fin);
    // to_chars already writes the exponent as e+16 / e-05.
    if (!exponente && s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string dos_decimales(double monto)
{
    // Not printf: its decimal mark follows the C library's locale, which the
    // toolkit sets to the system's (a comma on a Spanish machine). 512 holds
    // the longest double with two decimals (313 characters).
    char buf[512];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, monto, std::chars_format::fixed, 2).ptr);
}

double como_se_muestra(double monto)
{
    const std::string texto = dos_decimales(monto);
    double leido = monto;
    // Infinity and not-a-number read back as themselves.
    std::from_chars(texto.data(), texto.data() + texto.size(), leido);
    return leido;
}

std::optional<long long> centavos_mostrados(double monto)
{
    if (!std::isfinite(monto)) return std::nullopt;
    std::string cifras = dos_decimales(monto);
    const bool negativo = cifras.front() == '-';
    if (negativo) cifras.erase(0, 1);
    cifras.erase(cifras.size() - 3, 1);  // the point before the two decimals
    long long centavos = 0;
    const auto [fin, ec] = std::from_chars(cifras.data(), cifras.data() + cifras.size(), centavos);
    if (ec != std::errc() || fin != cifras.data() + cifras.size()) return std::nullopt;
    return negativo ? -centavos : centavos;
}

std::string con_miles(double monto)
{
    std::string base = dos_decimales(monto);
    const bool negativo = !base.empty() && base[0] == '-';
    std::string cifras = base.substr(negativo ? 1 : 0);
    const auto punto = cifras.find('.');
    std::string entera = cifras.substr(0, punto);
    std::string resto = punto == std::string::npos ? "" : cifras.substr(punto);
    std::string agrupada;
    for (std::size_t i = 0; i < entera.size(); ++i) {
        if (i > 0 && (entera.size() - i) % 3 == 0) agrupada += ',';
        agrupada += entera[i];
    }
    return (negativo ? "-" : "") + agrupada + resto;
}
