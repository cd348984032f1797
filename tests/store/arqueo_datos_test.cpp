/*
 * Checks, on each engine, that cash sales add up to the cents the screen showed. Each sale's total
 * text is parsed back into cents and compared with the drawer state and with the closing report,
 * while a card payment is kept apart.
 */
#include <gtest/gtest.h>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "core/venta/pedido.h"
#include "soporte/cierre.h"
#include "store/caja/arqueo_datos.h"
#include "store/caja/cierre_datos.h"

namespace {

class VentasEnEfectivo : public EnCadaMotor<BaseCierre> {};
INSTANTIATE_TEST_SUITE_P(Motores, VentasEnEfectivo, ::testing::ValuesIn(MOTORES), nombre_motor);

// Payments after a discount carry fractions of a cent (2.50 at 15 % is
// 2.125); the drawer holds what the screen and the ticket asked for.
TEST_P(VentasEnEfectivo, SumanCadaPagoComoLoMostroLaPantalla)
{
    struct Venta {
        double subtotal;
        int descuento;
        const char* mostrado;
    };
    const Venta ventas[] = {{2.50, 15, "Total: $2.12"}, {7.50, 5, "Total: $7.12"}, {3.30, 15, "Total: $2.80"}};
    long long en_pantalla = 0;
    for (const Venta& v : ventas) {
        const std::string texto = texto_total(v.subtotal, v.descuento);
        ASSERT_EQ(texto, v.mostrado);
        // The text after '$' is parsed into cents: 2.12 + 7.12 + 2.80 gives 1204.
        en_pantalla += *leer_monto(texto.substr(texto.find('$') + 1)).centavos;
        pagar("Efectivo", total_con_descuento(v.subtotal, v.descuento), "2026-03-14 10:00:00");
    }
    // A card payment on the same day must stay out of the cash count, but it still reaches the
    // breakdown and the total.
    pagar("Tarjeta", total_con_descuento(2.50, 15), "2026-03-14 11:00:00");

    EXPECT_EQ(en_pantalla, 1204);
    EXPECT_EQ(leer_estado_caja(rutas, "2026-03-14").cuenta.ventas_efectivo, en_pantalla);
    // The closing report's lines show the same cents.
    const DatosDia dia = obtener_datos_dia(rutas, "2026-03-14");
    ASSERT_EQ(dia.desglose.size(), 2u);
    EXPECT_EQ(dia.desglose[0].first, "Efectivo");
    EXPECT_EQ(con_miles(dia.desglose[0].second), "12.04");
    EXPECT_EQ(con_miles(dia.desglose[1].second), "2.12");
    // 14.16 is 12.04 in cash plus 2.12 by card.
    EXPECT_EQ(con_miles(dia.total), "14.16");
}

}  // namespace
