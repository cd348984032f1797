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

// The earliest day before ?1 that has payments and no closing record, in
// one statement: on a server the search costs one round trip however long
// the history is.
//
// The records before today, and today itself, cut the payments' texts into
// stretches. Taken in order, the first cut whose last payment below it has
// an open day is the first cut with any open payment below it: when the
// last payment below a cut has a closed day d, d is a record below the cut,
// so at or below the record before the cut, and every payment from there up
// to that last one begins with d as well. The earliest open payment thus
// lies in the stretch just below that cut, after at most the payments of
// one closed day.
//
// Each cut costs a seek in the index on pagos(fecha) and one in the
// records' key. A cut that raises the last digit of the ten-character
// record before it by one (2026-03-14, 2026-03-15) has below it, past that
// record, only payments of that closed day, and is not looked into: in a
// history closed day after day most cuts are such.
inline constexpr const char* SQL_DIA_PENDIENTE =
    "WITH cortes AS ("
    " SELECT fecha, LAG(fecha) OVER (ORDER BY fecha) AS antes"
    " FROM (SELECT fecha FROM cierres_caja WHERE fecha < ?1 UNION ALL SELECT ?1) AS t), "
    "primero AS ("
    " SELECT antes, fecha FROM cortes AS c"
    " WHERE (antes IS NULL OR length(antes) <> 10 OR length(fecha) <> 10"
    " OR substr(antes, 1, 9) <> substr(fecha, 1, 9)"
    " OR substr(antes, 10, 1) || substr(fecha, 10, 1) NOT IN ('01', '12', '23', '34', '45', '56', '67', '78', '89'))"
    " AND EXISTS (SELECT 1 FROM (SELECT substr(p.fecha, 1, 10) AS dia FROM pagos AS p"
    " WHERE p.fecha < c.fecha ORDER BY p.fecha DESC LIMIT 1) AS ultimo"
    " WHERE NOT EXISTS (SELECT 1 FROM cierres_caja AS k WHERE k.fecha = ultimo.dia))"
    " ORDER BY fecha LIMIT 1) "
    "SELECT (SELECT substr(p.fecha, 1, 10) FROM pagos AS p"
    " WHERE p.fecha >= COALESCE(primero.antes, '') AND p.fecha < primero.fecha"
    " AND NOT EXISTS (SELECT 1 FROM cierres_caja AS k WHERE k.fecha = substr(p.fecha, 1, 10))"
    " ORDER BY p.fecha LIMIT 1) FROM primero";

// One row per day: a later closing of the same day overwrites total and time.
inline constexpr const char* SQL_REGISTRAR_CIERRE =
    "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(fecha) DO UPDATE SET total = excluded.total, "
    "horario_ultimo_cierre = excluded.horario_ultimo_cierre";

// The smallest text above every text that begins with `prefijo`, in the byte
// order in which SQLite compares texts: texts that begin with `prefijo` are
// exactly those t with prefijo <= t < fin_de_prefijo(prefijo).
std::string fin_de_prefijo(std::string prefijo);
