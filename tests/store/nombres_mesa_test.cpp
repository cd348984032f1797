/*
 * Tests the table-name helpers: how a stored name is normalized, the labels shown on the floor map
 * and in the client field, and when a name reads as a number. The number tests also check each
 * case against an in-memory SQLite table with an INTEGER column, so the expected value is what
 * SQLite itself stores or matches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/mesas/nombres_mesa.h"
#include "store/motor/conexion.h"

namespace {

TEST(NormalizarNombreMesa, CasosDelNombreGuardado)
{
    // The cases show "mesa" is removed in any case, even inside a word ("Mesada" gives "Da"), only
    // once ("mesmesaa" leaves "Mesa"), the ends are trimmed, and the first letter is upper-cased
    // with the rest lower-cased.
    const std::pair<QString, QString> casos[] = {
        {"mesa 5", "5"},        {"MESA barra", "Barra"},
        {"Mesada", "Da"},       {"Mesa 12 VIP", "12 vip"},
        {"mesmesaa", "Mesa"},   {"mesa", ""},
        {"  MeSa  ", ""},       {"Terraza mesa 3", "Terraza  3"},
        {"  barra  ", "Barra"}, {"ÉTAGE ÑANDÚ", "Étage ñandú"},
        {"ñu", "Ñu"},           {"𐐨x", "𐐀x"},  // a first letter outside the basic plane
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(normalizar_nombre_mesa(entrada), esperado) << entrada.toStdString();
}

TEST(EtiquetasMesa, FormaDelMapaYDelCampoCliente)
{
    struct Caso {
        QString nombre, mapa, cliente;
    };
    // The map label adds "Mesa " unless the name already starts with it in any case. The client
    // label adds it only to a name made of decimal digits, which includes Arabic-Indic digits and
    // digits outside the basic plane but not a superscript or a leading minus.
    const Caso casos[] = {
        {"5", "Mesa 5", "Mesa 5"},
        {"Barra", "Mesa Barra", "Barra"},
        {"MESA vip", "MESA vip", "Mesa Vip"},
        {"Mesa 7", "Mesa 7", "Mesa 7"},
        {"12 vip", "Mesa 12 vip", "12 vip"},
        {"-5", "Mesa -5", "-5"},
        {"\u0665", "Mesa \u0665", "Mesa \u0665"},              // Arabic-Indic five
        {"\U0001D7D3", "Mesa \U0001D7D3", "Mesa \U0001D7D3"},  // a digit outside the basic plane
        {"\u00b2", "Mesa \u00b2", "\u00b2"},                   // a superscript is no decimal digit
        {"", "Mesa ", ""},
        {"mesa", "mesa", "Mesa "},
        {"Mesa", "Mesa", "Mesa "},
    };
    for (const auto& [nombre, mapa, cliente] : casos) {
        EXPECT_EQ(etiqueta_mapa(nombre), mapa) << nombre.toStdString();
        EXPECT_EQ(etiqueta_cliente(nombre), cliente) << nombre.toStdString();
    }
}

// What SQLite itself stores for a text in an INTEGER column.
std::optional<NumeroSQLite> segun_sqlite(Conexion& c, const std::string& t)
{
    // The table is emptied first so that .at(0) reads the one row just inserted.
    c.ejecutar("DELETE FROM t");
    c.ejecutar("INSERT INTO t (v) VALUES (?)", {t});
    // typeof shows whether the column's integer affinity turned the text into an integer or a
    // real, or left it as text.
    const Fila f = c.ejecutar("SELECT typeof(v), v FROM t").at(0);
    if (texto(f[0]) == "integer") return entero(f[1]);
    if (texto(f[0]) == "real") return real(f[1]);
    return std::nullopt;
}

// Each test gets a fresh in-memory database whose single column v is declared INTEGER, so every
// insert goes through integer affinity.
class NumeroDeNombre : public ::testing::Test {
protected:
    Conexion c{":memory:"};
    NumeroDeNombre() { c.ejecutar("CREATE TABLE t (v INTEGER)"); }
};

TEST_F(NumeroDeNombre, SigueLaAfinidadEnteraDeSQLite)
{
    constexpr double INF = std::numeric_limits<double>::infinity();
    // The edges: "9223372036854775808" is past the 64-bit range and stays real, "1e-400"
    // underflows and is stored as integer 0, and "-0.0" is stored as integer 0.
    const std::pair<std::string, std::optional<NumeroSQLite>> casos[] = {
        {"7", 7LL},
        {"07", 7LL},
        {"7.0", 7LL},
        {" 7 ", 7LL},
        {"\t12\n", 12LL},
        {"+7", 7LL},
        {"7.", 7LL},
        {"-0.0", 0LL},
        {"1e3", 1000LL},
        {"000000000000000000000007", 7LL},
        {".5", 0.5},
        {"7.5", 7.5},
        {"-1E-2", -0.01},
        {"9223372036854775807", 9223372036854775807LL},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", 9223372036854775808.0},
        {"-9223372036854775808.0", -9223372036854775808.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1e400", INF},
        {"-1e400", -INF},
        {"1e-400", 0LL},
        {"0.0000000000000000000000000001e-380", 0LL},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"+-7", std::nullopt},
        {"- 7", std::nullopt},
        {"0x7", std::nullopt},
        {"7 vip", std::nullopt},
        {"Barra", std::nullopt},
        {"7\u00a0", std::nullopt},       // only ASCII blanks count
        {"\u0661\u0662", std::nullopt},  // only ASCII digits count
        {"inf", std::nullopt},
        {"1_000", std::nullopt},
    };
    // Each name is checked against both the helper and SQLite, so a case passes only if the two
    // agree.
    for (const auto& [nombre, esperado] : casos) {
        EXPECT_EQ(numero_de_nombre(nombre), esperado) << "'" << nombre << "'";
        EXPECT_EQ(segun_sqlite(c, nombre), esperado) << "SQLite, '" << nombre << "'";
    }
}

TEST_F(NumeroDeNombre, MismoNumeroEsEncontrarLasLineasDelOtro)
{
    c.ejecutar("INSERT INTO t (v) VALUES ('x')");
    const std::pair<std::string, std::string> pares[] = {
        {"7", "07"},
        {"7", "7.0"},
        {"07", " 7.0 "},
        {"7", "7.5"},
        {"5", "05 vip"},
        {"Barra", "Barra"},
        {"12", "1.2e1"},
        {"0", "-0"},
        {"7", "+7"},
        {"1e400", "2e400"},
        {"9223372036854775807", "9223372036854775808"},
        {"-9223372036854775808", "-9223372036854775808.0"},
    };
    // Stores a and looks for b through SQLite's comparison; mismo_numero must be true exactly when
    // a is numeric and SQLite finds it. So "Barra"/"Barra" is false, and "5"/"05 vip" is false
    // because b stays text.
    for (const auto& [a, b] : pares) {
        c.ejecutar("DELETE FROM t");
        c.ejecutar("INSERT INTO t (v) VALUES (?)", {a});
        const bool encontrada = entero(c.ejecutar("SELECT COUNT(*) FROM t WHERE v = ?", {b}).at(0).at(0)) == 1;
        const bool numericos = numero_de_nombre(a).has_value();
        EXPECT_EQ(mismo_numero(a, b), numericos && encontrada) << a << " / " << b;
        // The check is also symmetric, so swapping the pair may never change the answer.
        EXPECT_EQ(mismo_numero(b, a), mismo_numero(a, b)) << a << " / " << b;
    }
}

}  // namespace
