#pragma once
// Statements of the cash closing that more than one place runs: the closing
// record's insert-or-update (start-up closing and the administrator's) and
// the day lookups, which the benchmarks also time on their own.

#include <string>

// A day's payments are those whose fecha begins with the day's text. They are
// read as the range ?1 <= fecha < ?2, with ?2 = fin_de_prefijo(day), so the
// index on pagos(fecha) reaches them directly however long the history is.
inline constexpr const char* SQL_TOTAL_DIA =
    "SELECT COALESCE(SUM(monto), 0) FROM pagos WHERE fecha >= ?1 AND fecha < ?2";
// Every payment, not a SUM: each is added as it was shown when it was paid.
inline constexpr const char* SQL_DESGLOSE_DIA =
    "SELECT tipo, monto FROM pagos WHERE fecha >= ?1 AND fecha < ?2 ORDER BY tipo";

// The day (first ten characters) of the first payment at or after ?1 (or
// strictly after it) and before ?2: one seek in the index.
inline constexpr const char* SQL_PRIMER_PAGO_DESDE =
    "SELECT substr(fecha, 1, 10) FROM pagos WHERE fecha >= ?1 AND fecha < ?2 ORDER BY fecha LIMIT 1";
inline constexpr const char* SQL_PRIMER_PAGO_TRAS =
    "SELECT substr(fecha, 1, 10) FROM pagos WHERE fecha > ?1 AND fecha < ?2 ORDER BY fecha LIMIT 1";

// The closed days before ?1, in order, with their length in characters.
inline constexpr const char* SQL_CIERRES_ANTES_DE =
    "SELECT fecha, length(fecha) FROM cierres_caja WHERE fecha < ?1 ORDER BY fecha";

// The earliest day before ?1 that has payments and no closing record, in
// one statement: on a server the search costs one round trip however long
// the history is. It gives what the walk over the records gives.
//
// Each record d before today opens a stretch of texts up to the next record
// (up to today after the last one). When d is a day of ten characters
// ending in a digit, the part of the stretch past d's own payments starts
// at d with that digit raised ("desde": 2026-03-14 gives 2026-03-15,
// 2026-03-19 gives 2026-03-1:), and every payment there has an open day,
// since its day lies between two records: the stretch holds an open payment
// exactly when that part holds any, one seek in the index on pagos(fecha),
// and none at all when the next record is that text itself, as between two
// days closed one after the other. For any other record the stretch is read
// from its top: the last payment below the next record has an open day
// whenever the stretch holds one, and an open day there means that some
// stretch up to this one holds one. So the first stretch that passes its
// test holds the earliest open payment, with at most the payments of one
// closed day before it. Payments below the first record all have open days.
inline constexpr const char* SQL_DIA_PENDIENTE =
    "WITH tramos AS ("
    " SELECT fecha AS antes, LEAD(fecha, 1, ?1) OVER (ORDER BY fecha) AS hasta,"
    " CASE WHEN length(fecha) = 10 THEN substr(fecha, 1, 9) || CASE substr(fecha, 10, 1)"
    " WHEN '0' THEN '1' WHEN '1' THEN '2' WHEN '2' THEN '3' WHEN '3' THEN '4' WHEN '4' THEN '5'"
    " WHEN '5' THEN '6' WHEN '6' THEN '7' WHEN '7' THEN '8' WHEN '8' THEN '9' WHEN '9' THEN ':' END END AS desde"
    " FROM cierres_caja WHERE fecha < ?1), "
    "primero AS ("
    " SELECT antes, hasta, desde FROM tramos AS t"
    " WHERE (desde < hasta AND EXISTS (SELECT 1 FROM pagos AS p WHERE p.fecha >= t.desde AND p.fecha < t.hasta))"
    " OR (desde IS NULL AND EXISTS (SELECT 1 FROM (SELECT substr(p.fecha, 1, 10) AS dia FROM pagos AS p"
    " WHERE p.fecha < t.hasta ORDER BY p.fecha DESC LIMIT 1) AS ultimo"
    " WHERE NOT EXISTS (SELECT 1 FROM cierres_caja AS k WHERE k.fecha = ultimo.dia)))"
    " ORDER BY antes LIMIT 1) "
    "SELECT COALESCE("
    " (SELECT substr(MIN(p.fecha), 1, 10) FROM pagos AS p"
    " WHERE p.fecha < COALESCE((SELECT MIN(fecha) FROM cierres_caja WHERE fecha < ?1), ?1)),"
    " (SELECT (SELECT substr(p.fecha, 1, 10) FROM pagos AS p"
    " WHERE p.fecha >= COALESCE(primero.desde, primero.antes) AND p.fecha < primero.hasta"
    " AND NOT EXISTS (SELECT 1 FROM cierres_caja AS k WHERE k.fecha = substr(p.fecha, 1, 10))"
    " ORDER BY p.fecha LIMIT 1) FROM primero))";

// One row per day: a later closing of the same day overwrites total and time.
inline constexpr const char* SQL_REGISTRAR_CIERRE =
    "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(fecha) DO UPDATE SET total = excluded.total, "
    "horario_ultimo_cierre = excluded.horario_ultimo_cierre";

// The smallest text above every text that begins with `prefijo`, in the byte
// order in which SQLite compares texts: texts that begin with `prefijo` are
// exactly those t with prefijo <= t < fin_de_prefijo(prefijo).
std::string fin_de_prefijo(std::string prefijo);
