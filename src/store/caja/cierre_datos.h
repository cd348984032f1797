#pragma once
// The cash closing's storage: its own connection, a day's totals by payment
// method, the closing records and the forgotten-day lookup.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/caja/reporte_cierre.h"
#include "core/comun/instalacion.h"
#include "core/comun/reloj.h"
#include "store/consulta.h"

// Opens DB_PATH (creating DB_DIR first) with the default 5 s busy timeout and
// runs the schema set-up. Failures reach the caller.
std::unique_ptr<Conexion> conectar(const Rutas& rutas);

struct DatosDia {
    double total = 0.0;
    Desglose desglose;
};

DatosDia obtener_datos_dia(const Rutas& rutas, const std::string& fecha);
// False when the day total or one of its sums is not a finite number: a sum
// that cannot be counted to the cent reads as infinity, and such a day is
// neither reported nor recorded.
bool totales_finitos(const DatosDia& datos);
constexpr const char* TOTAL_DIA_DESBORDADO = "El total del día es demasiado grande para registrarlo.";
// The closing record and the day's Z number, together or not at all.
void registrar_cierre_db(const Rutas& rutas, const Reloj& reloj, const std::string& fecha, double total);
// The same as one group for a window's query routine: its rows are the
// day's Z, which linea_cierre_z_de words.
std::vector<Paso> pasos_registrar_cierre(const std::string& fecha, double total, const std::string& hora);
std::string linea_cierre_z_de(const Filas& filas_z);
// Whether the day has numbered tickets: a day of fully discounted orders
// has them, but no total to close.
bool dia_con_tickets(const Rutas& rutas, const std::string& fecha);
// The line the day's closing report ends with: its Z number, the one it
// has or the next one, and its first and last tickets.
std::string linea_cierre_z(const Rutas& rutas, const std::string& fecha);
std::optional<std::string> verificar_cierre_pendiente(const Rutas& rutas, const Reloj& reloj);
