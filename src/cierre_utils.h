#pragma once
// Base folder and the paths derived from it, the cash-closing connection and
// the functions that total, record and report a day's takings.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/reloj.h"
#include "store.h"

// The executable's folder (UTF-8, the system's separators), independent of
// the working directory; nothing when the system cannot tell. Needs the
// application object.
std::optional<std::string> obtener_base_path();

// Every path the program uses (UTF-8), derived from one base folder. The
// program builds it from obtener_base_path(); tests from a temporary folder.
struct Rutas {
    std::string BASE_DIR;
    std::string DB_DIR;
    std::string DB_PATH;
    std::string CIERRE_DIR;
    std::string TICKETS_DIR;
    std::string PRECUENTAS_DIR;
    // Where the database is copied after every closing, unless the settings
    // file names another folder.
    std::string RESPALDOS_DIR;
    // The installation's settings file (initial password).
    std::string CONFIG_PATH;

    static Rutas desde_base(const std::string& base);
};

// Creates the folder with any missing parent; an existing folder is fine.
// Throws std::runtime_error with the system's reason on failure.
void crear_carpeta(const std::string& ruta);

// Opens DB_PATH (creating DB_DIR first) with the default 5 s busy timeout and
// runs the schema set-up. Failures reach the caller.
std::unique_ptr<Conexion> conectar(const Rutas& rutas);

// A day's breakdown: (payment method, sum), ascending by method text.
using Desglose = std::vector<std::pair<std::string, double>>;

struct DatosDia {
    double total = 0.0;
    Desglose desglose;
};

DatosDia obtener_datos_dia(const Rutas& rutas, const std::string& fecha);
// False when the day total or one of its sums is not a finite number:
// payments near the largest number add up to infinity, and such a day is
// neither reported nor recorded.
bool totales_finitos(const DatosDia& datos);
constexpr const char* TOTAL_DIA_DESBORDADO = "El total del día es demasiado grande para registrarlo.";
void registrar_cierre_db(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total);
std::optional<std::string> verificar_cierre_pendiente(const Rutas& rutas, const Reloj& reloj);

// Writes "cierre_{fecha}.pdf" in CIERRE_DIR (replacing the day's earlier one)
// and returns its path. Failures reach the caller.
std::string generar_pdf_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha,
                               double total_general, const Desglose& desglose_pagos);
