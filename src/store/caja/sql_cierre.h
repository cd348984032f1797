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

// One row per day: a later closing of the same day overwrites total and time.
inline constexpr const char* SQL_REGISTRAR_CIERRE =
    "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(fecha) DO UPDATE SET total = excluded.total, "
    "horario_ultimo_cierre = excluded.horario_ultimo_cierre";

// The smallest text above every text that begins with `prefijo`, in the byte
// order in which SQLite compares texts: texts that begin with `prefijo` are
// exactly those t with prefijo <= t < fin_de_prefijo(prefijo).
std::string fin_de_prefijo(std::string prefijo);
