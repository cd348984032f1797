#pragma once
// What the cash count keeps: each day's opening float, the cash put in or
// taken out by hand, the day's cash sales (read like the closing reads a
// day) and the recorded counts with their documents.

#include <string>

#include "core/caja/arqueo.h"
#include "store/caja/cierre_datos.h"

// A day's drawer as stored.
struct EstadoCaja {
    CuentaCaja cuenta;
    bool hay_fondo = false;   // the float of that day was set
    bool hay_arqueo = false;  // a count of that day exists: the float stays as it is
};

EstadoCaja leer_estado_caja(const Rutas& rutas, const std::string& fecha);

// Sets or changes today's float; refused with std::runtime_error once a
// count of today exists.
void guardar_fondo_inicial(const Rutas& rutas, const Reloj& reloj, long long centavos);

void registrar_movimiento_caja(const Rutas& rutas, const Reloj& reloj, TipoMovimiento tipo, long long centavos,
                               const std::string& motivo);

struct ArqueoGuardado {
    Arqueo arqueo;
    std::string ruta;  // its document
};

// Records a count of today against what the drawer holds by the books at
// this moment, and writes its document into CIERRE_DIR. Both or neither: a
// document that cannot be written leaves no count, a count that cannot be
// stored leaves no document. Failures reach the caller.
ArqueoGuardado registrar_arqueo(const Rutas& rutas, const Reloj& reloj, long long contado, const std::string& nota);
