/*
 * Parses and builds backup file names. partes splits a name into its stamp and sequence, and every
 * query goes through it: validity, order, next sequence, newest copy, incomplete copies, rotation
 * and the date shown. The order key puts old-form names, with sequence 0, first, sorted by stamp,
 * and then numbered ones by sequence alone. Rotation sorts by that key and keeps the newest
 * copies, the first copy of each recent month and the copy just made; it returns the rest.
 */
#include "core/respaldo/nombre_respaldo.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

namespace {

// '0' stands for any digit.
constexpr std::string_view MOLDE_SELLO = "0000-00-00_00-00-00";
constexpr std::string_view PREFIJO = "sistema_";
constexpr std::string_view EXTENSION = ".db";
constexpr std::string_view EXTENSION_VOLCADO = ".dump";
constexpr std::string_view SUFIJO_INCOMPLETO = ".incompleto";
// Minimum width: nombre_respaldo pads shorter sequences with zeros, and longer ones are written in
// full.
constexpr std::size_t DIGITOS_SECUENCIA = 6;
// More would not fit a long long.
constexpr std::size_t DIGITOS_SECUENCIA_MAX = 18;
// Length of the hex mark between the sequence and the extension of an incomplete copy.
constexpr std::size_t LARGO_MARCA = 16;

struct Partes {
    std::string sello;
    // 0 for the older form.
    long long secuencia = 0;
};

bool es_digito(char c) { return c >= '0' && c <= '9'; }

// Lower-case only, so a mark in capitals is not recognized.
bool es_hex(char c) { return es_digito(c) || (c >= 'a' && c <= 'f'); }

bool sigue_molde(std::string_view texto)
{
    // The four-iterator std::equal also needs equal lengths, so a text shorter or longer than the
    // mold fails.
    return std::equal(texto.begin(), texto.end(), MOLDE_SELLO.begin(), MOLDE_SELLO.end(),
                      [](char c, char molde) { return molde == '0' ? es_digito(c) : c == molde; });
}

std::string_view extension(TipoRespaldo tipo) { return tipo == TipoRespaldo::volcado ? EXTENSION_VOLCADO : EXTENSION; }

// The extension the name ends with, of either kind.
std::string_view extension_de(std::string_view nombre)
{
    // Any name not ending in ".dump" is treated as ".db"; partes still checks that ending.
    return nombre.ends_with(EXTENSION_VOLCADO) ? EXTENSION_VOLCADO : EXTENSION;
}

std::optional<Partes> partes(std::string_view nombre, std::string_view ext)
{
    // For example, "sistema_{sello}_000042.db" gives the stamp and sequence 42.
    if (!nombre.starts_with(PREFIJO) || !nombre.ends_with(ext)) return std::nullopt;
    nombre.remove_prefix(PREFIJO.size());
    nombre.remove_suffix(ext.size());
    if (nombre.size() < MOLDE_SELLO.size() || !sigue_molde(nombre.substr(0, MOLDE_SELLO.size()))) return std::nullopt;
    Partes p{std::string(nombre.substr(0, MOLDE_SELLO.size()))};
    std::string_view resto = nombre.substr(MOLDE_SELLO.size());
    // Nothing follows the stamp, so this is the older form and secuencia stays 0.
    if (resto.empty()) return p;
    if (resto[0] != '_') return std::nullopt;
    resto.remove_prefix(1);
    // From 6 to 18 digits; 18 nines still fit a long long, so the from_chars below cannot
    // overflow. A sequence of all zeros also yields 0 and sorts like an older-form name.
    if (resto.size() < DIGITOS_SECUENCIA || resto.size() > DIGITOS_SECUENCIA_MAX
        || !std::all_of(resto.begin(), resto.end(), es_digito))
        return std::nullopt;
    std::from_chars(resto.data(), resto.data() + resto.size(), p.secuencia);
    return p;
}

// The key of the order in which copies were made: the older form first, by
// its stamp, then the sequence.
std::pair<long long, std::string> orden(const std::string& nombre)
{
    // A name that partes rejects becomes an empty Partes with key {0, ""}, which sorts before
    // every backup.
    const Partes p = partes(nombre, extension_de(nombre)).value_or(Partes{});
    // Numbered names carry an empty stamp in the key, so a clock set back cannot reorder them.
    return {p.secuencia, p.secuencia == 0 ? p.sello : std::string()};
}

// The seven characters after the prefix, the year and month of the stamp; only meaningful for
// names that partes accepts.
std::string mes(const std::string& nombre) { return nombre.substr(PREFIJO.size(), 7); }

}  // namespace

bool es_nombre_respaldo(const std::string& nombre, TipoRespaldo tipo)
{
    return partes(nombre, extension(tipo)).has_value();
}

std::string nombre_respaldo(const std::string& sello, long long secuencia, TipoRespaldo tipo)
{
    char cifras[24];
    const auto fin = std::to_chars(cifras, cifras + sizeof cifras, secuencia).ptr;
    const std::string numero(cifras, fin);
    // Pads to six digits: 42 gives "000042", while 1234567 stays as it is.
    const std::string relleno(DIGITOS_SECUENCIA - std::min(DIGITOS_SECUENCIA, numero.size()), '0');
    return std::string(PREFIJO) + sello + "_" + relleno + numero + std::string(extension(tipo));
}

bool hecho_antes(const std::string& a, const std::string& b) { return orden(a) < orden(b); }

long long siguiente_secuencia(const std::vector<std::string>& nombres)
{
    long long mayor = 0;
    for (const std::string& n : nombres)
        if (const auto p = partes(n, extension_de(n))) mayor = std::max(mayor, p->secuencia);
    return mayor + 1;
}

std::optional<std::string> mas_reciente(const std::vector<std::string>& nombres)
{
    std::optional<std::string> reciente;
    for (const std::string& n : nombres)
        if (es_nombre_respaldo(n) && (!reciente || hecho_antes(*reciente, n))) reciente = n;
    return reciente;
}

std::string nombre_incompleto(const std::string& nombre_final, const std::string& marca)
{
    const std::string_view ext = extension_de(nombre_final);
    // Example: "sistema_{sello}_000042.db" with mark m becomes
    // "sistema_{sello}_000042_m.db.incompleto".
    const std::string sin_extension = nombre_final.substr(0, nombre_final.size() - ext.size());
    return sin_extension + "_" + marca + std::string(ext) + std::string(SUFIJO_INCOMPLETO);
}

bool es_copia_incompleta(const std::string& nombre)
{
    std::string_view v = nombre;
    if (!v.ends_with(SUFIJO_INCOMPLETO)) return false;
    v.remove_suffix(SUFIJO_INCOMPLETO.size());
    // The older form matches only without a sequence, so a numbered name that has the suffix but
    // no mark is refused.
    if (es_nombre_respaldo(std::string(v))) return !partes(v, EXTENSION)->secuencia;
    // "{backup name without its extension}_{mark}{extension}"
    const std::string_view ext = extension_de(v);
    constexpr std::size_t cola = 1 + LARGO_MARCA;
    // There must be room for "_" and 16 hex characters before the extension.
    if (!v.ends_with(ext) || v.size() < ext.size() + cola) return false;
    v.remove_suffix(ext.size());
    const std::string_view marca = v.substr(v.size() - LARGO_MARCA);
    if (v[v.size() - cola] != '_' || !std::all_of(marca.begin(), marca.end(), es_hex)) return false;
    // What comes before the mark must be a numbered backup name with the same extension.
    const auto p = partes(std::string(v.substr(0, v.size() - cola)) + std::string(ext), ext);
    return p && p->secuencia > 0;
}

std::vector<std::string> respaldos_sobrantes(std::vector<std::string> respaldos, const std::string& recien_hecha,
                                             int conservar, int mensuales)
{
    // Oldest first, so the first name met in each month is that month's first copy, and the result
    // comes out in this order.
    std::sort(respaldos.begin(), respaldos.end(), hecho_antes);
    const auto total = std::ssize(respaldos);
    std::set<std::string> meses;
    // Walks back from the newest copy until mensuales distinct months are collected; when
    // mensuales is 0 or below, none are.
    for (auto i = total - 1; i >= 0 && std::ssize(meses) < mensuales; --i) meses.insert(mes(respaldos[i]));
    std::vector<std::string> sobran;
    for (std::ptrdiff_t i = 0; i < total; ++i) {
        const std::string& n = respaldos[i];
        // True for the last conservar names; a conservar of 0 or below marks none.
        const bool de_las_ultimas = i >= total - conservar;
        // erase succeeds only for the first name of each collected month, because later names of
        // that month find it already gone.
        const bool primera_del_mes = meses.erase(mes(n)) > 0;
        if (!de_las_ultimas && !primera_del_mes && n != recien_hecha) sobran.push_back(n);
    }
    return sobran;
}

std::string fecha_de_respaldo(const std::string& nombre)
{
    // A name that does not parse falls back to the mold and shows as "00/00/0000 00:00:00".
    const std::string s = partes(nombre, extension_de(nombre)).value_or(Partes{std::string(MOLDE_SELLO)}).sello;
    // "YYYY-MM-DD_HH-MM-SS"
    return s.substr(8, 2) + "/" + s.substr(5, 2) + "/" + s.substr(0, 4) + " " + s.substr(11, 2) + ":" + s.substr(14, 2)
           + ":" + s.substr(17, 2);
}
