#pragma once
// A base folder with helpers to record payments and closings directly.

#include <string>
#include <vector>

#include "soporte/entorno.h"

struct PagoPrueba {
    std::string tipo;
    double monto = 0.0;
};

// Days whose payments add up beyond the largest number: within one method,
// only across methods, and to both infinities at once.
inline const std::vector<std::vector<PagoPrueba>> DIAS_DESBORDADOS = {
    {{"Efectivo", 1e308}, {"Efectivo", 1e308}},
    {{"Efectivo", 1e308}, {"Tarjeta", 1e308}},
    {{"Efectivo", 1e308}, {"Efectivo", 1e308}, {"Tarjeta", -1e308}, {"Tarjeta", -1e308}},
};

class BaseCierre : public BaseTemporal {
protected:
    using BaseTemporal::BaseTemporal;

    void pagar(const std::string& tipo, double monto, const std::string& fecha)
    {
        sql("INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {tipo, monto, fecha});
    }

    // Only these payments, all on the given day.
    void pagar_solo(const std::vector<PagoPrueba>& pagos, const std::string& dia)
    {
        sql("DELETE FROM pagos");
        for (const PagoPrueba& p : pagos) pagar(p.tipo, p.monto, dia + " 09:00:00");
    }

    void marcar_cerrado(const std::string& dia)
    {
        sql("INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES (?, 1.0, '20:00:00')", {dia});
    }

    Filas cierres() { return sql("SELECT fecha, total, horario_ultimo_cierre FROM cierres_caja ORDER BY fecha"); }
};
