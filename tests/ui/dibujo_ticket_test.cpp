#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "soporte/dibujo_ticket.h"

namespace fs = std::filesystem;

namespace {

// Draws the golden tickets for people to look at; CAFETERIA_DIBUJOS names
// where they go (the picture in docs/ comes from here), else the build folder.
TEST(DibujoTicket, LosTicketsGuardadosSeDibujanLineaPorLinea)
{
    const fs::path salida = std::getenv("CAFETERIA_DIBUJOS") ? std::getenv("CAFETERIA_DIBUJOS") : fs::current_path();
    for (int columnas : {48, 32}) {
        const std::string nombre = "ticket_" + std::to_string(columnas);
        std::ifstream f(fs::path(CAFETERIA_DATOS_PRUEBA) / (nombre + ".bin"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(f), {}};
        ASSERT_FALSE(bytes.empty()) << nombre;
        const Impresion impresion = decodificar_escpos(bytes);

        const QImage imagen = dibujar_ticket(impresion, columnas, TablaCodigos::cp850);

        // Every line gets at least one row of cells.
        EXPECT_GE(imagen.height(), static_cast<int>(impresion.lineas.size()) * 20);
        EXPECT_TRUE(imagen.save(QString::fromStdString((salida / (nombre + ".png")).string())));
    }
}

}  // namespace
