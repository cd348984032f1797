/*
 * Exercises the pre-bill button of the sales window. The order of checks is client first, then the
 * confirmation question, then the order lines. A confirmed pre-bill writes and opens a PDF without
 * changing the database or the screen. A failed write is reported as an error and nothing is
 * opened.
 */
#include <filesystem>
#include <fstream>

#include <QLineEdit>

#include "core/documentos/diseno.h"
#include "soporte/venta.h"

namespace fs = std::filesystem;

namespace {

using UsuarioPrecuenta = VentanaVenta;

// Client text, number of lines, scripted answers to questions, and the boxes expected in order
// with their kinds.
struct CasoPrecuenta {
    QString cliente;
    int lineas;
    std::deque<bool> respuestas;
    std::vector<std::pair<Caja::Tipo, QString>> cajas;
};

// A blank client warns before anything is asked. The question uses the trimmed name. Only after a
// yes are missing lines reported, and a no ends without further boxes.
TEST_F(UsuarioPrecuenta, ClientePrimeroLuegoLaPreguntaYAlFinalLasLineas)
{
    const QString pregunta = "¿Desea emitir la precuenta de Juan?";
    const CasoPrecuenta casos[] = {
        {"", 1, {}, {{Caja::Advertencia, "Ingrese cliente o mesa."}}},
        {"   ", 0, {}, {{Caja::Advertencia, "Ingrese cliente o mesa."}}},
        {" Juan ", 0, {true}, {{Caja::Pregunta, pregunta}, {Caja::Advertencia, "No hay productos en el pedido."}}},
        {"Juan", 0, {false}, {{Caja::Pregunta, pregunta}}},
        {"Juan", 2, {false}, {{Caja::Pregunta, pregunta}}},
    };
    for (const auto& caso : casos) {
        ventana->reset_order();
        for (int i = 0; i < caso.lineas; ++i) ventana->add_to_order("Café", 2.0);
        ventana->entry_cliente->setText(caso.cliente);
        dialogos.cajas.clear();
        dialogos.respuestas = caso.respuestas;

        pulsar("btn_precuenta");

        std::vector<std::pair<Caja::Tipo, QString>> vistas;
        for (const Caja& c : dialogos.cajas) vistas.emplace_back(c.tipo, c.texto);
        EXPECT_EQ(vistas, caso.cajas) << caso.cliente.toStdString() << " " << caso.lineas;
        for (const Caja& c : dialogos.cajas)
            EXPECT_EQ(c.titulo, c.tipo == Caja::Pregunta ? "Confirmar Precuenta" : "Atención");
    }
    // No case gets as far as writing a file or opening one.
    EXPECT_TRUE(archivos_en(rutas.PRECUENTAS_DIR).isEmpty());
    EXPECT_TRUE(abridor.abiertos.empty());
}

TEST_F(UsuarioPrecuenta, LaPrecuentaNoCambiaNadaYAbreElArchivo)
{
    cargar_mesa_5();
    const Filas base = foto_base();
    const QStringList pantalla = foto_pantalla();
    abridor.responde = false;  // no viewer: still a success
    dialogos.respuestas = {true, true};

    pulsar("btn_precuenta");
    pulsar("btn_precuenta");

    ASSERT_EQ(dialogos.cajas.size(), 4u);
    EXPECT_EQ(dialogos.cajas[0].texto, "¿Desea emitir la precuenta de Mesa 5?");
    EXPECT_EQ(dialogos.cajas[1].tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.cajas[1].titulo, "Éxito");
    EXPECT_EQ(dialogos.cajas[1].texto, "PRECUENTA generado correctamente en la carpeta correspondiente.");
    // The same client within the same second: the second replaces the first.
    EXPECT_EQ(archivos_en(rutas.PRECUENTAS_DIR), QStringList{"PRECUENTA_Mesa_5_2026-03-14_21-05-09.pdf"});
    const std::string ruta = ruta_archivo(rutas.PRECUENTAS_DIR, "PRECUENTA_Mesa_5_2026-03-14_21-05-09.pdf");
    // Both presses opened the same path.
    EXPECT_EQ(abridor.abiertos, (std::vector<std::string>{ruta, ruta}));
    EXPECT_EQ(foto_base(), base);
    EXPECT_EQ(foto_pantalla(), pantalla);
}

TEST_F(UsuarioPrecuenta, UnaPrecuentaQueNoSeEscribeLoDiceYNoAbreNada)
{
    ventana->add_to_order("Café", 2.0);
    ventana->entry_cliente->setText("Juan");
    // A plain file where the folder should be makes writing the PDF fail.
    std::ofstream(rutas.PRECUENTAS_DIR) << "no es una carpeta";
    dialogos.respuestas = {true};

    pulsar("btn_precuenta");

    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo generar el archivo:\n"));
    // The message must carry some error detail after the fixed prefix.
    EXPECT_GT(dialogos.ultima().texto.size(), QString("No se pudo generar el archivo:\n").size());
    EXPECT_TRUE(abridor.abiertos.empty());
    // The order is kept after the failure.
    EXPECT_EQ(ventana->order_items.size(), 1u);
}

}  // namespace
