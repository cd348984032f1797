/*
 * Records each manual drawer opening as one row with the clock's day, time and account, and counts
 * a day's openings by matching that day string exactly.
 */
#include "store/impresion/impresoras_datos.h"

#include "store/caja/cierre_datos.h"
#include "store/impresion/sql_impresoras.h"
#include "store/motor/conexion.h"

void registrar_apertura_cajon(const Rutas& rutas, const Reloj& reloj, const std::string& cuenta)
{
    auto c = conectar(rutas);
    const std::tm ahora = reloj.ahora();
    c->ejecutar(sql_impresoras::NUEVA_APERTURA,
                {formatear(ahora, FORMATO_DIA), formatear(ahora, FORMATO_HORA), cuenta});
}

long long aperturas_cajon_del_dia(const Rutas& rutas, const std::string& fecha)
{
    auto c = conectar(rutas);
    // COUNT(*) always yields one row, so a day with no openings returns 0.
    return entero(c->ejecutar(sql_impresoras::APERTURAS_DEL_DIA, {fecha}).at(0).at(0));
}
