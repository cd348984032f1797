#include <gtest/gtest.h>

#include "core/mesas/paso_teclado.h"

namespace {

TEST(PasoTeclado, ElPasoSeDetieneEnElBordeYNoAlejaLoQueYaEstaFuera)
{
    struct Caso {
        double inicio, lado, limite, paso, esperado;
    };
    const Caso casos[] = {
        {100, 50, 400, 1, 101},  {100, 50, 400, -10, 90},
        {345, 50, 400, 10, 350},  // stops with its far side on the edge
        {350, 50, 400, 1, 350},   // already there
        {5, 50, 400, -10, 0},    {0, 50, 400, -1, 0},
        {-30, 50, 400, -1, -30},  // past the edge: goes no further out
        {-30, 50, 400, 10, -20},  // but comes back
        {380, 50, 400, 1, 380},  {380, 50, 400, -10, 370},
        {0, 500, 400, 1, 0},   // wider than the canvas: it cannot move right
        {0, 500, 400, -1, 0},  // nor left past the start
    };
    for (const Caso& c : casos)
        EXPECT_EQ(paso_dentro(c.inicio, c.lado, c.limite, c.paso), c.esperado)
            << c.inicio << " + " << c.paso << " (lado " << c.lado << ")";
}

}  // namespace
