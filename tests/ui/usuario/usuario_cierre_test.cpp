/*
 * Tests what happens when the order window is asked to close, depending on how many tables are
 * still occupied. When some are, it asks first, ignores a second close request made while the
 * question is showing, and on "no" keeps the order, table and client as they were. With none
 * occupied it closes at once, taking its child dialogs with it. A failure while counting tables
 * prints an error and closes anyway. The fixture builds a fresh window in SetUp and keeps it in a
 * QPointer, so each test can see whether closing destroyed it.
 */
#include <filesystem>
#include <functional>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "soporte/entorno.h"
#include "ui/usuario.h"
#include "ui/venta/dialogo_descuento.h"

namespace {

class UsuarioCierre : public BaseTemporal {
protected:
    // Each test starts with a window already shown.
    void SetUp() override { abrir(); }

    void abrir()
    {
        ventana = new UsuarioWindow(entorno);
        ventana->show();
    }

    // If closing already destroyed the window, the QPointer is null and deleting null does
    // nothing.
    void TearDown() override { delete ventana.data(); }

    void mesa(const std::string& numero, const std::string& estado)
    {
        // Only the number and state matter for the count, so position and sector are fixed.
        sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES (?, 0, 0, 'Patio', ?)", {numero, estado});
    }

    // Asks to close from inside the event loop, as the window's own close
    // control does, and returns the loop's exit code (99: it never stopped).
    int cerrar_desde_el_bucle()
    {
        // The close runs once exec has started. Because ventana is the context object, the call is
        // dropped if the window is already gone.
        QTimer::singleShot(0, ventana, [this] { ventana->close(); });
        // The guard ends the loop with 99 after five seconds, so a window that refuses to close
        // fails the test instead of hanging it.
        QTimer guardia;
        guardia.setSingleShot(true);
        QObject::connect(&guardia, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guardia.start(5000);
        return QCoreApplication::exec();
    }

    // A QPointer becomes null when its window is deleted, which the tests use to check for
    // destruction.
    QPointer<UsuarioWindow> ventana;
};

TEST_F(UsuarioCierre, ConDosMesasOcupadasPreguntaYNoDejaTodoComoEstaba)
{
    mesa("5", "ocupada");
    mesa("7", "ocupada");
    mesa("9", "libre");
    ventana->entry_cliente->setText("Mesa 5");
    // The client, table and line are set so that, after answering no, the test can check none of
    // them was cleared.
    ventana->mesa_actual = "5";
    ventana->add_to_order("Café", 2.0);

    // A second close request while the question is on screen does nothing.
    dialogos.al_mostrar = [this](const Caja&) { ventana->close(); };
    // The one queued answer is "no" to the question.
    dialogos.respuestas = {false};
    ventana->close();

    // Tables 5 and 7 are occupied and 9 is free, which gives "2 mesa(s)". There is only one box,
    // so the nested close request opened none.
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Pregunta);
    EXPECT_EQ(dialogos.ultima().titulo, "Mesas Pendientes");
    EXPECT_EQ(dialogos.ultima().texto,
              "Aún hay 2 mesa(s) sin finalizar.\n\n¿Desea cerrar el programa de todas formas?");
    ASSERT_TRUE(ventana);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->order_items.size(), 1u);
    EXPECT_EQ(ventana->mesa_actual, "5");
    EXPECT_EQ(ventana->entry_cliente->text(), "Mesa 5");

    // A later request asks again; yes stops the loop with 0 and destroys the window.
    dialogos.al_mostrar = nullptr;
    dialogos.respuestas = {true};
    // Exit code 0 means the loop ended because the window closed, not by the guard. The second box
    // is the question asked again.
    EXPECT_EQ(cerrar_desde_el_bucle(), 0);
    EXPECT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_TRUE(ventana.isNull());
}

TEST_F(UsuarioCierre, SinMesasOcupadasCierraEnSeguidaConSusVentanasAunqueHayaLineas)
{
    mesa("5", "libre");
    ventana->add_to_order("Café", 2.0);
    // The discount dialog is parented to the window. It being null afterwards shows it was
    // destroyed along with the window.
    QPointer<DialogoDescuento> emergente = new DialogoDescuento(ventana, dialogos);
    emergente->abrir();

    EXPECT_EQ(cerrar_desde_el_bucle(), 0);
    // No question is asked, because table 5 is free even though an order line is pending.
    EXPECT_TRUE(dialogos.cajas.empty());
    EXPECT_TRUE(ventana.isNull());
    EXPECT_TRUE(emergente.isNull());
}

struct CasoFallo {
    const char* nombre;
    std::function<void(const Rutas&)> romper;
    std::string salida;
};

TEST_F(UsuarioCierre, UnFalloAlContarCierraIgual)
{
    // Each case breaks the database in its own way and gives the exact text the close prints for
    // it.
    const CasoFallo casos[] = {
        // A failed statement counts as no occupied table.
        {"sentencia", [](const Rutas& r) { Conexion(r.DB_PATH).ejecutar("DROP TABLE mesas"); },
         "Error: no such table: mesas\n"},
        {"archivo", [](const Rutas& r) { std::filesystem::remove_all(r.DB_DIR); },
         "Error al verificar mesas al cerrar: unable to open database file\n"},
    };
    for (const auto& caso : casos) {
        // The previous case's close destroyed the window, so a new one is built. The first case
        // uses the one from SetUp.
        if (!ventana) abrir();
        caso.romper(rutas);
        int codigo = -1;
        // salida_de gives back what was printed while the close ran, and that text is compared
        // with caso.salida.
        const std::string salida = salida_de([&] { codigo = cerrar_desde_el_bucle(); });
        EXPECT_EQ(salida, caso.salida) << caso.nombre;
        EXPECT_EQ(codigo, 0) << caso.nombre;
        EXPECT_TRUE(ventana.isNull()) << caso.nombre;
        EXPECT_TRUE(dialogos.cajas.empty()) << caso.nombre;
    }
}

}  // namespace
