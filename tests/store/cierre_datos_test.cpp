/*
 * Tests the day-closing data layer on every engine. It covers per-day totals with per-method
 * breakdowns, the prefix range that selects a day's payments, the closing register, and the search
 * for the oldest unclosed past day. On SQLite it also checks that the query plans reach payments
 * through the fecha index. Payments are added with pagar, and reloj.fijar sets the time that
 * decides what today is.
 */
#include <gtest/gtest.h>

#include "soporte/cierre.h"
#include "store/caja/cierre_datos.h"
#include "store/caja/sql_cierre.h"

namespace {

class DatosDelDia : public EnCadaMotor<BaseCierre> {};
// These suites also run with MOTORES_Y_POOLER; DiaPendiente uses only MOTORES.
INSTANTIATE_TEST_SUITE_P(Motores, DatosDelDia, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

TEST_P(DatosDelDia, SumaPorMetodoEnOrdenDelTexto)
{
    pagar("Transferencia", 7.0, "2026-03-14 09:00:00");
    pagar("Efectivo", 10.0, "2026-03-14 10:00:00");
    pagar("Tarjeta", 4.5, "2026-03-14 11:00:00");
    pagar("Efectivo", 5.5, "2026-03-14 12:00:00");
    // The 13 March payment is outside the day, so the total is 7 + 10 + 4.5 + 5.5 = 27 and
    // Efectivo collects 10 + 5.5 = 15.5.
    pagar("Efectivo", 100.0, "2026-03-13 12:00:00");

    DatosDia d = obtener_datos_dia(rutas, "2026-03-14");
    EXPECT_DOUBLE_EQ(d.total, 27.0);
    // The breakdown is ordered by method text, not by payment time: Transferencia was paid first
    // but comes last.
    EXPECT_EQ(d.desglose, (Desglose{{"Efectivo", 15.5}, {"Tarjeta", 4.5}, {"Transferencia", 7.0}}));

    // A day without payments gives a zero total and an empty breakdown.
    DatosDia vacio = obtener_datos_dia(rutas, "2026-03-15");
    EXPECT_EQ(vacio.total, 0.0);
    EXPECT_TRUE(vacio.desglose.empty());
}

TEST_P(DatosDelDia, MedianocheSeparaLosDias)
{
    // One second on either side of midnight: only the date prefix of fecha decides the day.
    pagar("Efectivo", 1.0, "2026-03-14 23:59:59");
    pagar("Tarjeta", 2.0, "2026-03-15 00:00:00");
    EXPECT_EQ(obtener_datos_dia(rutas, "2026-03-14").desglose, (Desglose{{"Efectivo", 1.0}}));
    EXPECT_EQ(obtener_datos_dia(rutas, "2026-03-15").desglose, (Desglose{{"Tarjeta", 2.0}}));
}

// The day's payments are read as a range of the index; for any stored text
// the range must hold exactly the texts that begin with the day. Each payment
// has its own power of two, so a sum names the set of payments it came from.
TEST_P(DatosDelDia, ElRangoEsExactamenteLaReglaDelPrefijo)
{
    // Texts around the day's bounds: an exact day, shorter prefixes, longer suffixes, bytes above
    // ASCII, an empty text and texts that sort between days.
    const std::vector<std::string> fechas = {
        "2026-03-14 23:59:59",
        "2026-03-15 00:00:00",
        "2026-03-14",
        "2026-03-1",
        "2026-03-14x",
        "2026-03-14\xC3\xA9",
        "2026-03-14\xF4\x8F\xBF\xBF",
        "2026-03-19 10:00:00",
        "2026-03-1: x",
        "2026-03-19",
        "",
        "2026",
        "2026-03-13 23:59:59",
        "2026-03-140",
        "2026-03-2",
        "\xC3\xA9t\xC3\xA9",
    };
    // With 16 texts the largest weight is 1 << 15, so every sum stays exact in a double.
    for (std::size_t i = 0; i < fechas.size(); ++i) pagar("Efectivo", double(1 << i), fechas[i]);

    std::vector<std::string> dias = {"2026-03-14", "2026-03-15", "2026-03-19", "2026-03-1",
                                     "2026-03-1:", "2026",       "2026-03-13", "\xC3\xA9"};
    // A server takes only UTF-8 texts, and none lies above every text: the
    // empty day and a day cut inside a character are SQLite's alone.
    if (GetParam() == Motor::Sqlite) dias.insert(dias.end(), {"", "2026-03-14\xC3"});
    // The expected total applies the rule directly: it adds the weight of every text that starts
    // with the day. For "2026-03-1" this includes "2026-03-14 ..." and "2026-03-1: x".
    for (const std::string& dia : dias) {
        double esperado = 0.0;
        for (std::size_t i = 0; i < fechas.size(); ++i)
            if (fechas[i].starts_with(dia)) esperado += double(1 << i);
        EXPECT_EQ(obtener_datos_dia(rutas, dia).total, esperado) << "día «" << dia << "»";
    }
}

TEST(FinDePrefijo, SubeElUltimoByteQueSePuedeSubir)
{
    // The last byte is raised by one: '4' becomes '5', and '9' becomes ':', the next ASCII byte.
    EXPECT_EQ(fin_de_prefijo("2026-03-14"), "2026-03-15");
    EXPECT_EQ(fin_de_prefijo("2026-03-19"), "2026-03-1:");
    // Trailing 0xFF bytes cannot be raised, so they are dropped and the byte before them is
    // raised.
    EXPECT_EQ(fin_de_prefijo("ab\xFF\xFF"), "ac");
    // The empty prefix has no byte to raise, so its end is one 0xFF byte, which sorts above every
    // UTF-8 text.
    EXPECT_EQ(fin_de_prefijo(""), "\xFF");
}

class RegistroCierre : public EnCadaMotor<BaseCierre> {};
INSTANTIATE_TEST_SUITE_P(Motores, RegistroCierre, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

TEST_P(RegistroCierre, UnaFilaPorDiaConElUltimoTotalYHora)
{
    reloj.fijar("2026-03-14 20:00:00");
    // Closing the same day again replaces its row, keeping the later total 35.5 and the clock's
    // newer time.
    registrar_cierre_db(rutas, reloj, "2026-03-14", 20.0);
    reloj.fijar("2026-03-14 22:30:05");
    registrar_cierre_db(rutas, reloj, "2026-03-14", 35.5);
    // The 13th gets 22:30:05 as well, because the time comes from the clock and not from the day
    // being closed.
    registrar_cierre_db(rutas, reloj, "2026-03-13", 1.0);
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-13"), 1.0, std::string("22:30:05")},
                                {std::string("2026-03-14"), 35.5, std::string("22:30:05")}}));
}

class DiaPendiente : public EnCadaMotor<BaseCierre> {};
INSTANTIATE_TEST_SUITE_P(Motores, DiaPendiente, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(DiaPendiente, HoyNuncaSeOfreceYAlDiaSiguienteSi)
{
    reloj.fijar("2026-03-14 21:00:00");
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), std::nullopt);
    pagar("Efectivo", 5.0, "2026-03-14 10:00:00");
    // A day with payments is never offered while it is still today.
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), std::nullopt);
    reloj.fijar("2026-03-15 08:00:00");
    // After midnight the 14th is a past day with payments and no closing, so it is offered.
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), "2026-03-14");
}

TEST_P(DiaPendiente, ElMasAntiguoPrimeroYLosCerradosNoVuelven)
{
    reloj.fijar("2026-03-20 08:00:00");
    pagar("Efectivo", 5.0, "2026-03-12 10:00:00");
    pagar("Efectivo", 5.0, "2026-03-10 10:00:00");
    pagar("Efectivo", 5.0, "2026-03-11 10:00:00");
    // The payments were inserted out of date order, yet the oldest unclosed day is still found
    // first.
    marcar_cerrado("2026-03-10");
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), "2026-03-11");
    marcar_cerrado("2026-03-11");
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), "2026-03-12");
    marcar_cerrado("2026-03-12");
    // A new payment on a day already closed does not reopen it.
    pagar("Tarjeta", 9.0, "2026-03-12 23:00:00");
    EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), std::nullopt);
}

// Histories a café leaves behind, each with the day the search must offer
// on 2026-03-20.
TEST_P(DiaPendiente, HistoriasConSuDiaPendiente)
{
    struct Caso {
        const char* nombre;
        std::vector<std::string> pagos;
        std::vector<std::string> cerrados;
        std::optional<std::string> esperado;
    };
    // Ten days from the 5th to the 14th, each with two payments, and those
    // of them closed.
    std::vector<std::string> diez_dias;
    // Builds the days 05 to 14 with zero padding, leaving out the day given; 0 leaves none out.
    const auto cerrados_menos = [&](int abierto) {
        std::vector<std::string> cerrados;
        for (int d = 5; d <= 14; ++d)
            if (d != abierto) cerrados.push_back("2026-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
        return cerrados;
    };
    // Two payments per day, so each day has more than one index entry.
    for (const std::string& dia : cerrados_menos(0))
        diez_dias.insert(diez_dias.end(), {dia + " 09:00:00", dia + " 21:00:00"});
    // Closing records are full days, days with a time, or shorter texts. Only a record equal to
    // the payment's date prefix closes that day, as the last three cases show.
    const std::vector<Caso> casos = {
        {"sin pagos", {}, {"2026-03-01"}, std::nullopt},
        {"solo hoy", {"2026-03-20 08:00:00", "2026-03-20 09:00:00"}, {}, std::nullopt},
        {"todo cerrado", diez_dias, cerrados_menos(0), std::nullopt},
        {"diez días, uno abierto en medio", diez_dias, cerrados_menos(10), "2026-03-10"},
        {"diez días, abierto tras el cambio de decena", diez_dias, cerrados_menos(12), "2026-03-12"},
        {"el primero abierto", diez_dias, {"2026-03-06", "2026-03-07"}, "2026-03-05"},
        {"el último abierto", {"2026-03-18 10:00:00", "2026-03-19 23:59:59"}, {"2026-03-18"}, "2026-03-19"},
        {"un mes sin cierres entre dos días cerrados",
         {"2026-02-14 10:00:00", "2026-03-01 10:00:00", "2026-03-15 10:00:00"},
         {"2026-02-14", "2026-03-15"},
         "2026-03-01"},
        {"días sin pagos entre los cerrados",
         {"2026-03-01 10:00:00", "2026-03-09 10:00:00", "2026-03-12 10:00:00"},
         {"2026-03-01", "2026-03-02", "2026-03-12"},
         "2026-03-09"},
        {"un cierre con hora no cierra su día",
         {"2026-03-10 09:00:00", "2026-03-11 09:00:00"},
         {"2026-03-10 09:00:00", "2026-03-11"},
         "2026-03-10"},
        {"un cierre con hora dentro de un día cerrado",
         {"2026-03-10 09:00:00", "2026-03-10 20:00:00", "2026-03-11 09:00:00"},
         {"2026-03-10", "2026-03-10 12:00:00"},
         "2026-03-11"},
        {"un cierre corto cierra solo ese texto",
         {"2026-03-1", "2026-03-10 09:00:00"},
         {"2026-03-1", "2026-03-11"},
         "2026-03-10"},
    };
    reloj.fijar("2026-03-20 08:00:00");
    Conexion c(rutas.DB_PATH);
    for (const Caso& caso : casos) {
        // Both tables are emptied before each case, so no case sees rows from the one before.
        c.ejecutar("DELETE FROM pagos");
        c.ejecutar("DELETE FROM cierres_caja");
        for (const std::string& f : caso.pagos) c.ejecutar("INSERT INTO pagos (fecha) VALUES (?)", {f});
        for (const std::string& dia : caso.cerrados) c.ejecutar("INSERT INTO cierres_caja (fecha) VALUES (?)", {dia});
        EXPECT_EQ(verificar_cierre_pendiente(rutas, reloj), caso.esperado) << caso.nombre;
    }
}

// Against the plain reading of the rule, over awkward texts and records that
// are no payment's day, the search must give the same day for every choice
// of closed days.
TEST_P(DiaPendiente, ElRecorridoDaLoMismoQueLeerTodosLosPagos)
{
    // Twelve payment texts with eight distinct 10-character prefixes, including an empty text, a
    // duplicate, and prefixes shorter than a day.
    const std::vector<std::string> fechas = {
        "",
        "2026",
        "2026",
        "2026-03-1",
        "2026-03-10",
        "2026-03-10 09:00:00",
        "2026-03-10 18:00:00",
        "2026-03-1:",
        "2026-03-11\xC3\xA9",
        "2026-03-11 10:00:00",
        "2026-03-13 23:59:59",
        "2026-03-14 00:00:00",
    };
    for (const std::string& f : fechas) pagar("Efectivo", 1.0, f);
    std::vector<std::string> dias;
    for (const Fila& f : sql("SELECT DISTINCT substr(fecha, 1, 10) FROM pagos ORDER BY 1")) dias.push_back(texto(f[0]));
    ASSERT_EQ(dias.size(), 8u);
    // These records match no payment's day and are inserted in every round, to show they neither
    // close a day nor add one.
    const std::vector<std::string> no_son_dias = {"2026-03-0", "2026-03-10 09:00:00", "2026-03-12",
                                                  "2026-03-13 23:59:59"};
    // Today is the 14th, so the 14th is never pending, and the reference query excludes it with <
    // ?1.
    reloj.fijar("2026-03-14 08:00:00");
    // Hundreds of rewrites of the records: nothing here needs to reach the disk.
    Conexion c(rutas.DB_PATH);
    if (GetParam() == Motor::Sqlite) c.ejecutar("PRAGMA synchronous = OFF");

    // Every subset of the eight days is tried as the closed set, which makes 256 rounds; bit i
    // closes dias[i].
    for (unsigned cerrados = 0; cerrados < (1u << dias.size()); ++cerrados) {
        c.ejecutar("DELETE FROM cierres_caja");
        for (std::size_t i = 0; i < dias.size() + no_son_dias.size(); ++i)
            if (i >= dias.size() || cerrados & (1u << i))
                c.ejecutar("INSERT INTO cierres_caja (fecha) VALUES (?)",
                           {i < dias.size() ? dias[i] : no_son_dias[i - dias.size()]});
        // The reference answer is the smallest date prefix below today that has no exactly equal
        // closing record.
        const Filas plano = c.ejecutar(
            "SELECT MIN(substr(fecha, 1, 10)) FROM pagos WHERE substr(fecha, 1, 10) < ?1 "
            "AND substr(fecha, 1, 10) NOT IN (SELECT fecha FROM cierres_caja)",
            {std::string("2026-03-14")});
        // MIN over no rows returns one NULL, which is read as no pending day.
        const auto esperado = es_nulo(plano[0][0]) ? std::nullopt : std::optional(texto(plano[0][0]));
        ASSERT_EQ(verificar_cierre_pendiente(rutas, reloj), esperado) << "cerrados " << cerrados;
        // The server's one statement, on either engine.
        const Filas una = c.ejecutar(SQL_DIA_PENDIENTE, {std::string("2026-03-14")});
        ASSERT_EQ(es_nulo(una[0][0]) ? std::nullopt : std::optional(texto(una[0][0])), esperado)
            << "cerrados " << cerrados;
    }
}

// Start-up and the closing must stay fast on a long history: every lookup of
// payments must reach them through the index on fecha, never by a scan.
class PlanSqlite : public BaseCierre {};

TEST_F(PlanSqlite, LasBusquedasDePagosUsanElIndice)
{
    // Each statement is explained with two placeholder bounds, and the step's text is read from
    // the last column of each plan row.
    for (const char* sentencia : {SQL_TOTAL_DIA, SQL_DESGLOSE_DIA, SQL_PRIMER_PAGO_DESDE, SQL_PRIMER_PAGO_TRAS}) {
        std::string plan;
        for (const Fila& f : sql(std::string("EXPLAIN QUERY PLAN ") + sentencia, {std::string("a"), std::string("b")}))
            plan += texto(f.back()) + "\n";
        // The index must be used as a two-sided range, and no step may scan.
        EXPECT_NE(plan.find("idx_pagos_fecha (fecha>? AND fecha<?)"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    }
}

TEST_F(PlanSqlite, ElDiaPendienteLeePagosSoloPorElIndice)
{
    int lecturas = 0;
    std::string plan;
    for (const Fila& f : sql(std::string("EXPLAIN QUERY PLAN ") + SQL_DIA_PENDIENTE, {std::string("2026-03-20")})) {
        const std::string paso = texto(f.back());
        plan += paso + "\n";
        // The payments are named "p" in the statement.
        const bool pagos = paso == "SCAN p" || paso.starts_with("SCAN p ") || paso.starts_with("SEARCH p ")
                           || paso.find("pagos") != std::string::npos;
        if (pagos) {
            ++lecturas;
            // Every step that reads payments must search the covering index, so the payment rows
            // themselves are never read.
            EXPECT_TRUE(paso.starts_with("SEARCH p USING COVERING INDEX idx_pagos_fecha (")) << paso;
        }
    }
    // At least one payment read is required, so a plan with no such step fails instead of passing
    // with nothing checked.
    EXPECT_GT(lecturas, 0) << plan;
}

}  // namespace
