/*
 * Reads this terminal's printer settings from the settings file, checks each value and writes them
 * back. leer_ajustes_impresora takes each key through leer_ajuste, parses destinations with
 * leer_destino and numbers with entero_de, and throws at the first wrong value, naming its key.
 * Saving goes the other way: pares_de turns the settings into key and value text,
 * reemplazar_ajustes edits those lines in the file's text, and guardar_ajustes_impresora puts the
 * result in place through a temporary file. texto_destino writes what leer_destino reads. Waits
 * are stored in seconds but held in milliseconds.
 */
#include "core/impresion/configuracion_impresora.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/comun/configuracion.h"
#include "core/comun/ruta_utf8.h"

namespace {

constexpr const char* CLAVE_DESTINO = "impresora_tickets";
constexpr const char* CLAVE_COCINA = "impresora_cocina";
constexpr const char* CLAVE_BARRA = "impresora_barra";
constexpr const char* CLAVE_COLUMNAS = "impresora_columnas";
constexpr const char* CLAVE_TABLA = "impresora_tabla";
constexpr const char* CLAVE_CORTE = "impresora_corte";
constexpr const char* CLAVE_CAJON = "impresora_cajon";
constexpr const char* CLAVE_ABRIR = "abrir_documentos";
constexpr const char* CLAVE_NOMBRE = "nombre_cafe";
constexpr const char* CLAVE_ESPERA_CONEXION = "impresora_espera_conexion";
constexpr const char* CLAVE_ESPERA_TOTAL = "impresora_espera_total";
constexpr const char* CLAVE_ESTADO = "impresora_estado";
// Upper bound, in seconds, for both waits.
constexpr int MAXIMA_ESPERA_S = 60;

// rfind from position 0 matches only at the start.
bool empieza(const std::string& s, std::string_view prefijo) { return s.rfind(prefijo, 0) == 0; }

std::runtime_error invalido(const std::string& clave, const std::string& valor, const std::string& esperado)
{
    return std::runtime_error("El ajuste " + clave + "=" + valor + " no es válido: " + esperado + ".");
}

std::optional<int> entero_de(std::string_view t)
{
    int n = 0;
    const auto [resto, error] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole text must be the number: "42" passes, but "42 ", "+42" and "4x" do not, and a
    // value outside int range also gives nothing. A leading minus is accepted here and left to the
    // callers' range checks.
    if (error != std::errc{} || resto != t.data() + t.size()) return std::nullopt;
    return n;
}

bool leer_si_no(const std::string& ruta, const char* clave, bool por_defecto)
{
    const auto valor = leer_ajuste(ruta, clave);
    if (!valor) return por_defecto;
    // Only the exact lowercase "si", "sí" and "no" are accepted; "Si" throws.
    if (*valor == "si" || *valor == "sí") return true;
    if (*valor == "no") return false;
    throw invalido(clave, *valor, "se espera si o no");
}

std::string sin_espacios(const std::string& s)
{
    // Trims spaces, tabs and CR, so the CR left by a Windows line ending is ignored. An all-blank
    // text gives an empty string.
    const auto inicio = s.find_first_not_of(" \t\r");
    if (inicio == std::string::npos) return {};
    return s.substr(inicio, s.find_last_not_of(" \t\r") - inicio + 1);
}

// The key a line sets, or empty for a comment, a blank or any other line.
std::string clave_de(const std::string& linea)
{
    // "  impresora_corte = total" gives impresora_corte. "# impresora_corte=total" and a line with
    // no '=' give an empty key, so they are never replaced.
    const std::string limpia = sin_espacios(linea);
    if (limpia.empty() || limpia[0] == '#') return {};
    const auto igual = limpia.find('=');
    return igual == std::string::npos ? std::string() : sin_espacios(limpia.substr(0, igual));
}

// A wait in whole seconds, from 1 to MAXIMA_ESPERA_S, in milliseconds.
int leer_espera_ms(const std::string& ruta, const char* clave, int por_defecto_ms)
{
    const auto valor = leer_ajuste(ruta, clave);
    if (!valor) return por_defecto_ms;
    const std::optional<int> s = entero_de(*valor);
    if (!s || *s < 1 || *s > MAXIMA_ESPERA_S)
        throw invalido(clave, *valor, "se esperan los segundos, de 1 a " + std::to_string(MAXIMA_ESPERA_S));
    // "5" gives 5000, while "0", "61" and "5s" throw.
    return *s * 1000;
}

const char* si_no(bool valor) { return valor ? "si" : "no"; }

// "HOST:PUERTO" or "[IPv6]:PUERTO" split in two; nullopt when malformed.
std::optional<std::pair<std::string, int>> anfitrion_y_puerto(const std::string& texto)
{
    // The last colon splits off the port, so "[fd00::50]:9100" splits just before 9100. A colon at
    // position 0 means there is no host.
    const auto dos_puntos = texto.rfind(':');
    if (dos_puntos == std::string::npos || dos_puntos == 0) return std::nullopt;
    const std::optional<int> puerto = entero_de(std::string_view(texto).substr(dos_puntos + 1));
    if (!puerto || *puerto < 1 || *puerto > 65535) return std::nullopt;
    std::string anfitrion = texto.substr(0, dos_puntos);
    // anfitrion is not empty here, since the colon came after position 0.
    if (anfitrion.front() == '[') {
        // A bracketed host needs at least one character between the brackets and must contain a
        // colon. The brackets are removed, giving fd00::50.
        if (anfitrion.size() < 3 || anfitrion.back() != ']') return std::nullopt;
        anfitrion = anfitrion.substr(1, anfitrion.size() - 2);
        if (anfitrion.find(':') == std::string::npos) return std::nullopt;
    } else if (anfitrion.find_first_of(":[]") != std::string::npos) {
        // A bare IPv6 address cannot be told from its port.
        return std::nullopt;
    }
    return std::pair(anfitrion, *puerto);
}

}  // namespace

void AjustesImpresora::repartir_envio()
{
    // Copies the terminal's limits into each of the three destinations. Call it after envio holds
    // its final values.
    for (DestinoImpresora* d : {&destino, &cocina, &barra}) d->envio = envio;
}

DestinoImpresora leer_destino(const std::string& texto, const std::string& clave)
{
    DestinoImpresora d;
    // Empty text means no printer (Tipo::ninguno).
    if (texto.empty()) return d;
    if (empieza(texto, "tcp:")) {
        const auto partes = anfitrion_y_puerto(texto.substr(4));
        if (!partes)
            throw invalido(clave, texto,
                           "se espera tcp:DIRECCIÓN:PUERTO, por ejemplo tcp:192.168.0.50:9100 o, con IPv6, "
                           "tcp:[fd00::50]:9100");
        d.tipo = DestinoImpresora::Tipo::tcp;
        d.anfitrion = partes->first;
        d.puerto = partes->second;
        return d;
    }
    const std::pair<const char*, DestinoImpresora::Tipo> prefijos[] = {
        {"dispositivo:", DestinoImpresora::Tipo::dispositivo},
        {"cola:", DestinoImpresora::Tipo::cola},
    };
    for (const auto& [prefijo, tipo] : prefijos) {
        if (!empieza(texto, prefijo)) continue;
        // The rest after the prefix is kept as it is, spaces included; only an empty rest throws.
        d.ruta = texto.substr(std::string_view(prefijo).size());
        if (d.ruta.empty()) throw invalido(clave, texto, std::string("falta lo que sigue a ") + prefijo);
        d.tipo = tipo;
        return d;
    }
    throw invalido(clave, texto, "se espera tcp:, dispositivo: o cola:");
}

std::string texto_destino(const DestinoImpresora& d)
{
    switch (d.tipo) {
    case DestinoImpresora::Tipo::tcp: {
        // A host holding a colon can only be an IPv6 address. It gets its brackets back, so
        // leer_destino reads the text the same way again.
        const bool ipv6 = d.anfitrion.find(':') != std::string::npos;
        return "tcp:" + (ipv6 ? "[" + d.anfitrion + "]" : d.anfitrion) + ":" + std::to_string(d.puerto);
    }
    case DestinoImpresora::Tipo::dispositivo: return "dispositivo:" + d.ruta;
    case DestinoImpresora::Tipo::cola: return "cola:" + d.ruta;
    case DestinoImpresora::Tipo::ninguno: break;
    }
    // No printer is written as an empty value, which leer_destino reads back as none.
    return {};
}

AjustesImpresora leer_ajustes_impresora(const std::string& ruta)
{
    AjustesImpresora a;
    // The receipt printer relies on leer_destino's default key for its message.
    a.destino = leer_destino(leer_ajuste(ruta, CLAVE_DESTINO).value_or(""));
    a.cocina = leer_destino(leer_ajuste(ruta, CLAVE_COCINA).value_or(""), CLAVE_COCINA);
    a.barra = leer_destino(leer_ajuste(ruta, CLAVE_BARRA).value_or(""), CLAVE_BARRA);
    if (const auto v = leer_ajuste(ruta, CLAVE_COLUMNAS)) {
        const std::optional<int> n = entero_de(*v);
        // Only these three paper widths are accepted.
        if (!n || (*n != 32 && *n != 42 && *n != 48)) throw invalido(CLAVE_COLUMNAS, *v, "se espera 32, 42 o 48");
        a.perfil.columnas = *n;
    }
    if (const auto v = leer_ajuste(ruta, CLAVE_TABLA)) {
        if (*v != "850" && *v != "858") throw invalido(CLAVE_TABLA, *v, "se espera 850 o 858");
        a.perfil.tabla = *v == "858" ? TablaCodigos::cp858 : TablaCodigos::cp850;
    }
    if (const auto v = leer_ajuste(ruta, CLAVE_CORTE)) {
        if (*v == "total")
            a.perfil.corte = PerfilImpresora::Corte::total;
        else if (*v == "parcial")
            a.perfil.corte = PerfilImpresora::Corte::parcial;
        else if (*v == "ninguno")
            a.perfil.corte = PerfilImpresora::Corte::ninguno;
        else
            throw invalido(CLAVE_CORTE, *v, "se espera total, parcial o ninguno");
    }
    // Each flag falls back to the default already in a when its line is missing.
    a.perfil.cajon = leer_si_no(ruta, CLAVE_CAJON, a.perfil.cajon);
    a.abrir_documentos = leer_si_no(ruta, CLAVE_ABRIR, a.abrir_documentos);
    a.nombre_cafe = leer_ajuste(ruta, CLAVE_NOMBRE).value_or(a.nombre_cafe);
    a.envio.espera_conexion_ms = leer_espera_ms(ruta, CLAVE_ESPERA_CONEXION, a.envio.espera_conexion_ms);
    a.envio.espera_total_ms = leer_espera_ms(ruta, CLAVE_ESPERA_TOTAL, a.envio.espera_total_ms);
    // Checked after both waits are read, with the values shown in seconds: a conexión of 15
    // against a total of 10 throws.
    if (a.envio.espera_conexion_ms > a.envio.espera_total_ms)
        throw invalido(CLAVE_ESPERA_CONEXION, std::to_string(a.envio.espera_conexion_ms / 1000),
                       "no puede pasar de " + std::string(CLAVE_ESPERA_TOTAL) + "="
                           + std::to_string(a.envio.espera_total_ms / 1000));
    a.envio.pedir_estado = leer_si_no(ruta, CLAVE_ESTADO, a.envio.pedir_estado);
    // Must come last, so that the destinations carry the waits and the state flag just read.
    a.repartir_envio();
    return a;
}

std::string reemplazar_ajustes(const std::string& contenido, const ParesAjuste& ajustes)
{
    // puesto[i] records that key i has been written, either in place or appended at the end.
    std::vector<bool> puesto(ajustes.size(), false);
    std::istringstream entrada(contenido);
    std::string salida;
    std::string linea;
    while (std::getline(entrada, linea)) {
        const std::string clave = clave_de(linea);
        bool reemplazada = false;
        // Comments and blank lines have an empty key and skip the search.
        for (std::size_t i = 0; i < ajustes.size() && !clave.empty(); ++i) {
            if (ajustes[i].first != clave) continue;
            // A key written twice keeps only its first line, the one read.
            if (!puesto[i]) salida += clave + "=" + ajustes[i].second + "\n";
            puesto[i] = reemplazada = true;
        }
        // Lines kept as they were get their "\n" back, and a line read with a trailing CR keeps
        // it. Replaced and appended lines end in "\n" only.
        if (!reemplazada) salida += linea + "\n";
    }
    // Keys that were not found are appended in the order of ajustes, which is the order pares_de
    // gives.
    for (std::size_t i = 0; i < ajustes.size(); ++i)
        if (!puesto[i]) salida += ajustes[i].first + "=" + ajustes[i].second + "\n";
    return salida;
}

ParesAjuste pares_de(const AjustesImpresora& a)
{
    // Any corte other than total or parcial is written as ninguno.
    const char* corte = a.perfil.corte == PerfilImpresora::Corte::total     ? "total"
                        : a.perfil.corte == PerfilImpresora::Corte::parcial ? "parcial"
                                                                            : "ninguno";
    return {
        {CLAVE_NOMBRE, a.nombre_cafe},
        {CLAVE_DESTINO, texto_destino(a.destino)},
        {CLAVE_COCINA, texto_destino(a.cocina)},
        {CLAVE_BARRA, texto_destino(a.barra)},
        {CLAVE_COLUMNAS, std::to_string(a.perfil.columnas)},
        {CLAVE_TABLA, a.perfil.tabla == TablaCodigos::cp858 ? "858" : "850"},
        {CLAVE_CORTE, corte},
        {CLAVE_CAJON, si_no(a.perfil.cajon)},
        {CLAVE_ABRIR, si_no(a.abrir_documentos)},
        {CLAVE_ESPERA_CONEXION, std::to_string(a.envio.espera_conexion_ms / 1000)},
        {CLAVE_ESPERA_TOTAL, std::to_string(a.envio.espera_total_ms / 1000)},
        {CLAVE_ESTADO, si_no(a.envio.pedir_estado)},
    };
}

void guardar_ajustes_impresora(const std::string& ruta_config, const AjustesImpresora& ajustes)
{
    namespace fs = std::filesystem;
    const fs::path ruta = ruta_utf8(ruta_config);
    std::string contenido;
    {
        std::ifstream f(ruta, std::ios::binary);
        // A missing or unreadable file leaves contenido empty, so every key is appended and a new
        // file is made.
        contenido.assign(std::istreambuf_iterator<char>(f), {});
    }
    // The temporary file sits next to the file, named as the file plus ".nuevo", so the rename
    // stays within one folder.
    const fs::path temporal = fs::path(ruta).concat(".nuevo");
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        f << reemplazar_ajustes(contenido, pares_de(ajustes));
        f.close();
        // Checked after close, so a failed flush is also caught.
        if (!f) throw std::runtime_error("No se pudo escribir " + ruta_config);
    }
    std::error_code error;
    // std::filesystem::rename replaces an existing file. Until it succeeds, the old file stays
    // whole.
    fs::rename(temporal, ruta, error);
    if (error) throw std::runtime_error("No se pudo guardar " + ruta_config + ": " + error.message());
}
