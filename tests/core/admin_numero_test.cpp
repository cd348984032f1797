/*
 * Checks the decimal-number reader and the category choice text. One table of strings runs through
 * both es_numero_decimal and leer_numero_decimal, which must agree on every case. Further tests
 * pin read values, overflow and underflow, and the "id | name" text that category choices are
 * built from and split into.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/catalogo/eleccion_categoria.h"
#include "core/comun/numero_decimal.h"

namespace {

struct CasoNumero {
    const char* texto;
    bool es_numero;
};

class NumeroDecimal : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(NumeroDecimal, SigueLaFormaDeUnNumeroDecimal)
{
    EXPECT_EQ(es_numero_decimal(GetParam().texto), GetParam().es_numero) << GetParam().texto;
    // The reader's has_value must match the predicate, so the two cannot drift apart.
    EXPECT_EQ(leer_numero_decimal(GetParam().texto).has_value(), GetParam().es_numero) << GetParam().texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroDecimal,
    ::testing::Values(CasoNumero{"5", true}, CasoNumero{"5.", true}, CasoNumero{".5", true}, CasoNumero{"-0.5", true},
                      CasoNumero{"+3", true}, CasoNumero{" 7 \t", true}, CasoNumero{"1e5", true},
                      CasoNumero{"1.5E-3", true}, CasoNumero{"2e+2", true}, CasoNumero{"", false},
                      CasoNumero{" ", false}, CasoNumero{".", false}, CasoNumero{"-", false}, CasoNumero{"+.", false},
                      CasoNumero{"1e", false}, CasoNumero{"1e+", false}, CasoNumero{"e5", false},
                      CasoNumero{"1.2.3", false}, CasoNumero{"2,5", false}, CasoNumero{"1_000", false},
                      CasoNumero{"1 000", false}, CasoNumero{"inf", false}, CasoNumero{"nan", false},
                      CasoNumero{"Infinity", false}, CasoNumero{"0x10", false}, CasoNumero{"--5", false},
                      CasoNumero{"5-", false}, CasoNumero{"\xd9\xa3", false}));

TEST(LeerNumeroDecimal, ValorLeidoSinDependerDelIdioma)
{
    EXPECT_EQ(leer_numero_decimal(" -2.5 "), -2.5);
    EXPECT_EQ(leer_numero_decimal("+1e2"), 100.0);
    EXPECT_EQ(leer_numero_decimal("5."), 5.0);
    // The largest finite double is still accepted, so rejection starts just past it.
    EXPECT_EQ(leer_numero_decimal("1.7976931348623157e308"), std::numeric_limits<double>::max());
}

TEST(LeerNumeroDecimal, DesbordarNoEsUnPrecioPeroLoDiminutoEsCero)
{
    // Out of range both ways: too large would be stored as infinity.
    for (const char* t : {"1e999", "-1e999", "1e309", "123.4e307", "0.001e312"})
        EXPECT_FALSE(leer_numero_decimal(t)) << t;
    // Values too small for a double read as zero and are accepted, unlike the overflowing ones
    // above.
    for (const char* t : {"1e-999", "0.0001e-330", "-5e-400"}) {
        auto v = leer_numero_decimal(t);
        ASSERT_TRUE(v) << t;
        EXPECT_EQ(*v, 0.0) << t;
    }
    // A zero mantissa with a huge exponent is plain zero, not an overflow.
    EXPECT_EQ(leer_numero_decimal("0e999"), 0.0);
}

TEST(EleccionCategoria, TextoEIdYParticion)
{
    EXPECT_EQ(texto_eleccion(3, "Bebidas"), "3 | Bebidas");
    EXPECT_EQ(id_de_eleccion("3 | Bebidas"), "3");
    // The id is the text before the first separator, however many follow.
    EXPECT_EQ(id_de_eleccion("7 | A | B"), "7");
    EXPECT_EQ(id_de_eleccion("12"), "12");

    auto partes = partir_eleccion("3 | Bebidas");
    ASSERT_TRUE(partes);
    EXPECT_EQ(partes->id, "3");
    EXPECT_EQ(partes->nombre, "Bebidas");
    // Splitting needs exactly one " | " separator with its spaces; more than one, none, or a bare
    // pipe give nothing.
    EXPECT_FALSE(partir_eleccion("7 | A | B"));
    EXPECT_FALSE(partir_eleccion("12"));
    EXPECT_FALSE(partir_eleccion("3|Bebidas"));
}

}  // namespace
