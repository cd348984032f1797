/*
 * Generates and caches the payment history that the closing and sales benchmarks use. Payments are
 * spread over a number of days, every day gets a closing, and then the last day's closing is
 * removed so that one day stays open. A file history lives in a temporary folder named after its
 * name, count and days, and the "listo" marker written after generation lets later runs reuse it.
 * A server history is generated on every call. Both return the paths together with the open day.
 * RelojHistoria gives one fixed moment, so every run sees the same present.
 */
#include "comun/historia_pagos.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "store/motor/conexion.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* HOY = "2026-03-15";
// Payments spread evenly over the days before today, in time order, with
// the three payment methods in turn.
constexpr const char* SQL_GENERAR_PAGOS =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
    "INSERT INTO pagos (tipo, monto, fecha) "
    "SELECT CASE i % 3 WHEN 0 THEN 'Efectivo' WHEN 1 THEN 'Tarjeta' ELSE 'Transferencia' END, "
    "1.5 + i % 40, datetime(?2, '-' || ?3 || ' days', '+' || (i * ?3 * 86400 / ?1) || ' seconds') FROM n";
// The same payments in the server's words, which have no datetime().
constexpr const char* SQL_GENERAR_PAGOS_SERVIDOR =
    "INSERT INTO pagos (tipo, monto, fecha) "
    "SELECT CASE i % 3 WHEN 0 THEN 'Efectivo' WHEN 1 THEN 'Tarjeta' ELSE 'Transferencia' END, 1.5 + i % 40, "
    "to_char(CAST(?2 AS timestamp) - CAST(?3 AS bigint) * interval '1 day' "
    "+ (i * CAST(?3 AS bigint) * 86400 / CAST(?1 AS bigint)) * interval '1 second', 'YYYY-MM-DD HH24:MI:SS') "
    "FROM generate_series(0, CAST(?1 AS bigint) - 1) AS n(i)";
// One closing per calendar day, where the day is the first ten characters of the payment's date.
constexpr const char* SQL_CERRAR_TODOS =
    "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) "
    "SELECT substr(fecha, 1, 10), SUM(monto), '23:30:00' FROM pagos GROUP BY substr(fecha, 1, 10)";
// Removing a day's closing leaves that day open for the closing benchmarks.
constexpr const char* SQL_ABRIR_DIA = "DELETE FROM cierres_caja WHERE fecha = ?1";
constexpr const char* SQL_ULTIMO_DIA = "SELECT substr(MAX(fecha), 1, 10) FROM pagos";

void generar(const Rutas& rutas, long long pagos, long long dias)
{
    std::cerr << "Generando " << pagos << " pagos en " << dias << " días en " << rutas.DB_PATH << "...\n";
    auto c = conectar(rutas);
    Transaccion t(*c);
    // Payment i is placed i × dias × 86400 / pagos seconds after the start. With 3 payments over 3
    // days they fall one day apart. Amounts run from 1.5 to 40.5, and the method cycles through
    // Efectivo, Tarjeta and Transferencia.
    c->ejecutar(c->es_postgresql() ? SQL_GENERAR_PAGOS_SERVIDOR : SQL_GENERAR_PAGOS, {pagos, std::string(HOY), dias});
    c->ejecutar(SQL_CERRAR_TODOS);
    // This has to run after the closings are inserted, so the newest day has a closing to remove.
    c->ejecutar(SQL_ABRIR_DIA, {texto(c->ejecutar(SQL_ULTIMO_DIA).at(0).at(0))});
    t.confirmar();
    c->ejecutar("ANALYZE");
}

HistoriaPagos con_dia_abierto(const Rutas& rutas)
{
    return {rutas, texto(conectar(rutas)->ejecutar(SQL_ULTIMO_DIA).at(0).at(0))};
}

fs::path carpeta(const std::string& nombre, long long pagos, long long dias)
{
    return fs::temp_directory_path() / "cafeteria_bench"
           / (nombre + "_" + std::to_string(pagos) + "_" + std::to_string(dias));
}

}  // namespace

HistoriaPagos historia_pagos(const std::string& nombre, long long pagos, long long dias)
{
    const fs::path base = carpeta(nombre, pagos, dias);
    const fs::path listo = base / "listo";
    const Rutas rutas = Rutas::desde_base(base.string());
    // A folder without the marker may hold a half-finished generation, so it is wiped before
    // starting again.
    if (!fs::exists(listo)) {
        fs::remove_all(base);
        generar(rutas, pagos, dias);
        // The marker is written only after generate returns, so an interrupted run regenerates
        // next time.
        std::ofstream(listo) << "ok\n";
    }
    return con_dia_abierto(rutas);
}

HistoriaPagos historia_pagos(const BaseEnServidor& base, const std::string& nombre, long long pagos, long long dias)
{
    // The local folder takes a "_servidor" suffix and gets no marker. The data goes to the server
    // database, which is generated every time.
    Rutas rutas = Rutas::desde_base(carpeta(nombre + "_servidor", pagos, dias).string());
    rutas.DB_PATH = base.db_path();
    generar(rutas, pagos, dias);
    return con_dia_abierto(rutas);
}

// tm_mon counts from zero, so this is the same day as HOY, at hour 8, on every run.
std::tm RelojHistoria::ahora() const
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 8;
    return t;
}
