/*
 * Test fixture on BaseTemporal that writes payment and cash-closing rows straight into the
 * database through the sql helper, and reads the closings back sorted by date.
 */
#pragma once
// A base folder with helpers to record payments and closings directly.

#include <string>

#include "soporte/entorno_prueba.h"

class BaseCierre : public BaseTemporal {
protected:
    void pagar(const std::string& tipo, double monto, const std::string& fecha)
    {
        sql("INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {tipo, monto, fecha});
    }

    void marcar_cerrado(const std::string& dia)
    {
        // Only the day varies; the total and the closing time are fixed.
        sql("INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES (?, 1.0, '20:00:00')", {dia});
    }

    Filas cierres() { return sql("SELECT fecha, total, horario_ultimo_cierre FROM cierres_caja ORDER BY fecha"); }
};
