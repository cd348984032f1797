// The "Arqueo de Caja" pop-up driven as an administrator would, with the
// stored counts and their documents read back.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "soporte/admin.h"
#include "soporte/lector_pdf.h"
#include "soporte/robustez.h"
#include "store/caja/arqueo_datos.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the cash-count pop-up built on the admin-window one. Its helpers act on the pop-up
// through captions and button texts, then read back its labels, the movements table, the stored
// counts and their documents.
class ArqueoCaja : public VentanaAdmin {
protected:
    // tipo is stored exactly as given, which lets the first test show that only an exact
    // "Efectivo" counts as cash.
    void pagar(const std::string& tipo, double monto, const std::string& fecha)
    {
        sql("INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {tipo, monto, fecha});
    }

    VentanaEmergente* abrir_arqueo()
    {
        // The window is opened only the first time, so a test can close the pop-up and reopen it
        // on the same window.
        if (!ventana) abrir();
        EXPECT_TRUE(elegir_opcion(*ventana, "🧮 Arqueo de Caja"));
        // Null when the pop-up did not open, as happens when the day's figures cannot be read.
        return popup("Arqueo de Caja");
    }

    // The field that assistive technology knows by this caption.
    QLineEdit* campo(VentanaEmergente* p, const QString& rotulo)
    {
        // Fields are matched by their accessible name, which ties each caption to its field; a
        // missing caption records a failure and yields null.
        for (QLineEdit* c : p->findChildren<QLineEdit*>())
            if (QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name) == rotulo) return c;
        ADD_FAILURE() << "sin campo " << rotulo.toStdString();
        return nullptr;
    }

    void escribir(VentanaEmergente* p, const QString& rotulo, const QString& texto)
    {
        QLineEdit* c = campo(p, rotulo);
        // Clearing first makes the typed text replace whatever the field held; typing key by key
        // sends the field the same key events a user would.
        c->clear();
        QTest::keyClicks(c, texto);
    }

    void pulsar_en(VentanaEmergente* p, const QString& texto)
    {
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == texto) return pulsar(b);
        ADD_FAILURE() << "sin botón " << texto.toStdString();
    }

    QString etiqueta(VentanaEmergente* p, const char* nombre) { return en<QLabel>(p, nombre)->text(); }

    std::vector<QStringList> movimientos(VentanaEmergente* p)
    {
        // Each table row becomes its cells' texts, from left to right.
        auto* tabla = en<QTableWidget>(p, "tabla_movimientos");
        std::vector<QStringList> filas;
        for (int i = 0; i < tabla->rowCount(); ++i) {
            filas.emplace_back();
            for (int c = 0; c < tabla->columnCount(); ++c) filas.back() << tabla->item(i, c)->text();
        }
        return filas;
    }

    Filas arqueos()
    {
        // Ordered by numero, so rows compare in the order the counts were made.
        return sql(
            "SELECT numero, fecha, hora, esperado_centavos, contado_centavos, diferencia_centavos, nota "
            "FROM arqueos ORDER BY numero");
    }

    std::string documento(int numero) const
    {
        // Documents live in CIERRE_DIR, named after the fixed clock's day and the count's number.
        return (fs::path(rutas.CIERRE_DIR) / ("arqueo_2026-03-14_" + std::to_string(numero) + ".pdf")).string();
    }
};

TEST_F(ArqueoCaja, FondoSalidaConteoYRecuento)
{
    // Only exact "Efectivo" payments on the clock's day count: 100.25 + 20.25 = 120.50. Card,
    // transfer, lower-case "efectivo" and the seconds just before and just after the day are left
    // out.
    pagar("Efectivo", 100.25, "2026-03-14 09:00:00");
    pagar("Efectivo", 20.25, "2026-03-14 23:59:59");
    pagar("Tarjeta", 30.0, "2026-03-14 10:00:00");
    pagar("Transferencia", 12.0, "2026-03-14 11:00:00");
    pagar("efectivo", 5.0, "2026-03-14 12:00:00");
    pagar("Efectivo", 40.0, "2026-03-13 23:59:59");
    pagar("Efectivo", 7.0, "2026-03-15 00:00:00");

    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(etiqueta(p, "etiqueta_dia"), "Día: 2026-03-14");
    EXPECT_EQ(etiqueta(p, "etiqueta_ventas"), "Ventas en efectivo: $120.50");
    EXPECT_EQ(etiqueta(p, "etiqueta_esperado"), "Esperado en caja: $120.50");

    // A float of 50 raises the expected cash to 120.50 + 50 = 170.50.
    escribir(p, "Fondo inicial", "50");
    dialogos.respuestas = {true};
    pulsar_en(p, "Guardar Fondo");
    EXPECT_EQ(campo(p, "Fondo inicial")->text(), "50.00");
    EXPECT_EQ(etiqueta(p, "etiqueta_esperado"), "Esperado en caja: $170.50");

    // An exit of 20 lowers it to 150.50, and its row takes the fixed clock's time.
    escribir(p, "Monto", "20");
    escribir(p, "Motivo", "Proveedor de hielo");
    dialogos.respuestas = {true};
    pulsar_en(p, "Agregar Salida");
    EXPECT_EQ(dialogos.ultima().titulo, "Confirmar");
    EXPECT_EQ(dialogos.ultima().texto, "¿Registrar la salida de $20.00?");
    EXPECT_EQ(movimientos(p), (std::vector<QStringList>{{"21:05:09", "Salida", "$20.00", "Proveedor de hielo"}}));
    EXPECT_EQ(etiqueta(p, "etiqueta_esperado"), "Esperado en caja: $150.50");
    EXPECT_TRUE(campo(p, "Monto")->text().isEmpty());

    // Counting 148.00 against 150.50 is stored in cents: 15050 expected, 14800 counted, and 14800
    // - 15050 = -250 as the difference, reported as a shortage of $-2.50.
    escribir(p, "Contado", "148.00");
    dialogos.respuestas = {true};
    pulsar_en(p, "Registrar Arqueo");
    ASSERT_EQ(arqueos(), (Filas{{1LL, std::string("2026-03-14"), std::string("21:05:09"), 15050LL, 14800LL, -250LL,
                                 std::string("")}}));
    EXPECT_EQ(abridor.abiertos, std::vector<std::string>{documento(1)});
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().titulo, "Éxito");
    EXPECT_EQ(dialogos.ultima().texto, QString::fromStdString("Arqueo N° 1 registrado.\nEsperado en caja: $150.50\n"
                                                              "Contado: $148.00\nFaltante: $-2.50\nGuardado en:\n"
                                                              + documento(1)));
    // The float is what this count was made against.
    EXPECT_TRUE(campo(p, "Fondo inicial")->isReadOnly());

    const PdfLeido leido = leer_pdf(documento(1));
    ASSERT_EQ(leido.paginas.size(), 1u);
    const PaginaLeida& hoja = leido.paginas[0];
    // 841.89 points is the height of an A4 page; each line is then looked up at a fixed height
    // from the bottom.
    EXPECT_NEAR(hoja.alto, 841.89, 0.01);
    EXPECT_EQ(renglon(hoja, 800), "ARQUEO DE CAJA N° 1");
    EXPECT_EQ(renglon(hoja, 760), "Fecha: 2026-03-14 Hora: 21:05:09");
    EXPECT_EQ(renglon(hoja, 720), "Fondo inicial: $50.00");
    EXPECT_EQ(renglon(hoja, 695), "Ventas en efectivo: $120.50");
    EXPECT_EQ(renglon(hoja, 630), "• 21:05:09 Salida $20.00");
    EXPECT_EQ(renglon(hoja, 614), "Proveedor de hielo");
    EXPECT_EQ(renglon(hoja, 550), "Esperado en caja: $150.50");
    EXPECT_EQ(renglon(hoja, 525), "Contado: $148.00");
    EXPECT_EQ(renglon(hoja, 500), "Faltante: $-2.50");
    EXPECT_NEAR(palabra(hoja, "$-2.50").fin, 500, 0.5);
    for (const FuenteLeida& f : leido.fuentes) EXPECT_FALSE(f.incrustada) << f.nombre;

    // A recount is a new number; the first count and its document stay.
    const std::string primero = contenido(documento(1));
    // Moving the clock gives the recount its own time; 150.50 counted against 150.50 expected
    // leaves a difference of 0, so the document reads Sin diferencia and shows the note.
    reloj.fijar("2026-03-14 21:30:00");
    escribir(p, "Contado", "150.50");
    escribir(p, "Nota (opcional)", "Recuento");
    dialogos.respuestas = {true};
    pulsar_en(p, "Registrar Arqueo");
    ASSERT_EQ(arqueos().size(), 2u);
    EXPECT_EQ(arqueos()[1], (Fila{2LL, std::string("2026-03-14"), std::string("21:30:00"), 15050LL, 15050LL, 0LL,
                                  std::string("Recuento")}));
    // The first document stays byte for byte as it was.
    EXPECT_EQ(contenido(documento(1)), primero);
    const PaginaLeida segunda = leer_pdf(documento(2)).paginas.at(0);
    EXPECT_EQ(renglon(segunda, 800), "ARQUEO DE CAJA N° 2");
    EXPECT_EQ(renglon(segunda, 500), "Sin diferencia: $0.00");
    EXPECT_EQ(renglon(segunda, 465), "Nota: Recuento");
    EXPECT_TRUE(dialogos.ultima().texto.contains("\nSin diferencia: $0.00\n"));
}

// Every refused amount or reason is told in the catalogue dialogs' style and
// leaves every file as it was; so does answering no.
TEST_F(ArqueoCaja, RechazosNoCambianNada)
{
    struct Caso {
        QString campo, texto, motivo, boton, mensaje;
    };
    // Each case types into one field, sets Motivo (spaces alone count as empty), presses one
    // button and expects a single error naming the rule broken. Here 1e999 is too large, inf and
    // nan are not numbers, 0.00 is zero and 1.005 has three decimals.
    const Caso casos[] = {
        {"Fondo inicial", "", "", "Guardar Fondo", "Ingrese un monto."},
        {"Fondo inicial", "abc", "", "Guardar Fondo", "El monto debe ser numérico."},
        {"Fondo inicial", "-5", "", "Guardar Fondo", "El monto no puede ser negativo."},
        {"Fondo inicial", "1e999", "", "Guardar Fondo", "El monto es demasiado grande."},
        {"Monto", "inf", "Cambio", "Agregar Entrada", "El monto debe ser numérico."},
        {"Monto", "-1", "Cambio", "Agregar Salida", "El monto no puede ser negativo."},
        {"Monto", "0", "Cambio", "Agregar Entrada", "El monto debe ser mayor que cero."},
        {"Monto", "0.00", "Cambio", "Agregar Salida", "El monto debe ser mayor que cero."},
        {"Monto", "5", "   ", "Agregar Salida", "Ingrese un motivo."},
        {"Contado", "", "", "Registrar Arqueo", "Ingrese un monto."},
        {"Contado", "1.005", "", "Registrar Arqueo", "El monto no puede tener más de dos decimales."},
        {"Contado", "-0.01", "", "Registrar Arqueo", "El monto no puede ser negativo."},
        {"Contado", "nan", "", "Registrar Arqueo", "El monto debe ser numérico."},
    };
    pagar("Efectivo", 10.0, "2026-03-14 09:00:00");
    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    // A snapshot of the whole base directory, compared at the end to show that nothing was
    // written.
    const Instantanea antes = instantanea(rutas.BASE_DIR);
    for (const Caso& c : casos) {
        dialogos.cajas.clear();
        escribir(p, c.campo, c.texto);
        escribir(p, "Motivo", c.motivo);
        pulsar_en(p, c.boton);
        ASSERT_EQ(dialogos.cajas.size(), 1u) << c.texto.toStdString();
        EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
        EXPECT_EQ(dialogos.ultima().titulo, "Error");
        EXPECT_EQ(dialogos.ultima().texto, c.mensaje) << c.texto.toStdString();
        // Emptying the field lets the next case start from a blank one.
        escribir(p, c.campo, "");
    }

    escribir(p, "Monto", "5");
    escribir(p, "Motivo", "Cambio");
    escribir(p, "Contado", "10");
    // Both confirmations are answered no, so the entry is not added and the count is not stored;
    // the last dialog is the count's question.
    dialogos.respuestas = {false, false};
    pulsar_en(p, "Agregar Entrada");
    pulsar_en(p, "Registrar Arqueo");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Pregunta);
    EXPECT_EQ(instantanea(rutas.BASE_DIR), antes);
    EXPECT_TRUE(abridor.abiertos.empty());
}

// "1.000" typed for a thousand reads as one peso: it is shown before it is
// kept.
TEST_F(ArqueoCaja, ElFondoSeConfirmaConSuMonto)
{
    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    escribir(p, "Fondo inicial", "1.000");
    // Declining the confirmation stores no float.
    dialogos.respuestas = {false};
    pulsar_en(p, "Guardar Fondo");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Pregunta);
    EXPECT_EQ(dialogos.ultima().titulo, "Confirmar");
    EXPECT_EQ(dialogos.ultima().texto, "¿Guardar el fondo inicial de $1.00?");
    EXPECT_TRUE(sql("SELECT * FROM fondos_caja").empty());

    escribir(p, "Fondo inicial", "1000");
    dialogos.respuestas = {true};
    pulsar_en(p, "Guardar Fondo");
    EXPECT_EQ(dialogos.ultima().texto, "¿Guardar el fondo inicial de $1000.00?");
    // 1000 pesos are kept as 100000 cents.
    EXPECT_EQ(sql("SELECT monto_centavos FROM fondos_caja"), (Filas{{100000LL}}));
}

// A whole count without the mouse: the focus starts on the float, Tab goes
// field, its button, next field, and Return presses the field's button.
TEST_F(ArqueoCaja, SoloConElTeclado)
{
    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    // The pop-up takes focus only after a short delay, so the test waits past it before reading
    // the focus.
    QTest::qWait(150);
    auto foco = [p] { return p->focusWidget() ? p->focusWidget()->objectName() : QString(); };
    auto tecla = [p](Qt::Key k) { QTest::keyClick(p->focusWidget(), k); };
    EXPECT_EQ(foco(), "entry_fondo");

    QTest::keyClicks(p->focusWidget(), "50");
    dialogos.respuestas = {true};
    // Return in the float field presses Guardar Fondo.
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.ultima().texto, "¿Guardar el fondo inicial de $50.00?");

    // The last Tab comes back to entry_fondo, so the order wraps around.
    const QStringList orden{"btn_guardar_fondo",    "tabla_movimientos", "entry_monto",   "entry_motivo",
                            "btn_entrada",          "btn_salida",        "entry_contado", "entry_nota",
                            "btn_registrar_arqueo", "entry_fondo"};
    for (const QString& siguiente : orden) {
        tecla(Qt::Key_Tab);
        EXPECT_EQ(foco(), siguiente);
    }
    // Three tabs from the float reach entry_monto.
    for (int i = 0; i < 3; ++i) tecla(Qt::Key_Tab);
    QTest::keyClicks(p->focusWidget(), "5");
    tecla(Qt::Key_Tab);
    QTest::keyClicks(p->focusWidget(), "Cambio");
    // This Tab reaches btn_entrada, and Space presses it.
    tecla(Qt::Key_Tab);
    dialogos.respuestas = {true};
    tecla(Qt::Key_Space);
    EXPECT_EQ(dialogos.ultima().texto, "¿Registrar la entrada de $5.00?");
    // Two tabs pass btn_salida and reach entry_contado.
    for (int i = 0; i < 2; ++i) tecla(Qt::Key_Tab);
    QTest::keyClicks(p->focusWidget(), "55");
    tecla(Qt::Key_Tab);
    QTest::keyClicks(p->focusWidget(), "Sin novedad");
    dialogos.respuestas = {true};
    // Return in the note presses Registrar Arqueo; expected cash is 50 + 5 = 55, stored as 5500
    // cents, equal to the count of 55, so the difference is 0.
    tecla(Qt::Key_Return);
    EXPECT_EQ(arqueos(), (Filas{{1LL, std::string("2026-03-14"), std::string("21:05:09"), 5500LL, 5500LL, 0LL,
                                 std::string("Sin novedad")}}));

    // Once the float is fixed the count starts at "Contado".
    p->close();
    p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->focusWidget()->objectName(), "entry_contado");
}

// Sales of other terminals, and midnight, reach a pop-up left open.
TEST_F(ArqueoCaja, LasCifrasSeLeenDeNuevoAlVolverYAntesDeRegistrar)
{
    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    // A WindowActivate event is what the pop-up receives when the administrator comes back to it,
    // and it reads its figures again.
    auto volver = [p] {
        QEvent activar(QEvent::WindowActivate);
        QApplication::sendEvent(p, &activar);
    };
    pagar("Efectivo", 10.0, "2026-03-14 21:10:00");
    volver();
    EXPECT_EQ(etiqueta(p, "etiqueta_ventas"), "Ventas en efectivo: $10.00");

    pagar("Efectivo", 5.0, "2026-03-14 21:20:00");
    escribir(p, "Contado", "15");
    // Answering no still leaves the figures refreshed: 10 + 5 = 15, read when Registrar Arqueo was
    // pressed.
    dialogos.respuestas = {false};
    pulsar_en(p, "Registrar Arqueo");
    EXPECT_EQ(etiqueta(p, "etiqueta_esperado"), "Esperado en caja: $15.00");

    // Past midnight, a new activation switches the pop-up to the new day, which has no sales yet.
    reloj.fijar("2026-03-15 00:00:05");
    volver();
    EXPECT_EQ(etiqueta(p, "etiqueta_dia"), "Día: 2026-03-15");
    EXPECT_EQ(etiqueta(p, "etiqueta_ventas"), "Ventas en efectivo: $0.00");
}

TEST_F(ArqueoCaja, ElFondoQuedaFijoTrasElPrimerArqueo)
{
    guardar_fondo_inicial(rutas, reloj, 5000);
    // A second float on the same day replaces the first, so one row of 6000 remains.
    guardar_fondo_inicial(rutas, reloj, 6000);
    // A count fixes the day's float from then on.
    registrar_arqueo(rutas, reloj, 6000, "");
    // Another instance's pop-up may still offer it: the storage refuses.
    EXPECT_THROW(guardar_fondo_inicial(rutas, reloj, 7000), std::runtime_error);
    EXPECT_EQ(sql("SELECT fecha, monto_centavos FROM fondos_caja"), (Filas{{std::string("2026-03-14"), 6000LL}}));

    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(campo(p, "Fondo inicial")->text(), "60.00");
    EXPECT_TRUE(campo(p, "Fondo inicial")->isReadOnly());
    // Guardar Fondo is the only button disabled.
    for (QPushButton* b : p->findChildren<QPushButton*>())
        EXPECT_EQ(b->isEnabled(), b->text() != "Guardar Fondo") << b->text().toStdString();

    // The next day starts with a float of its own.
    p->close();
    reloj.fijar("2026-03-15 08:00:00");
    p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(campo(p, "Fondo inicial")->text().isEmpty());
    EXPECT_FALSE(campo(p, "Fondo inicial")->isReadOnly());
}

// A document that cannot be written leaves no count behind; the number is
// handed out by the next count that lands.
TEST_F(ArqueoCaja, DocumentoQueNoSePuedeEscribirNoDejaArqueo)
{
    // A directory under the document's name makes writing the file fail.
    fs::create_directories(documento(1));
    VentanaEmergente* p = abrir_arqueo();
    ASSERT_NE(p, nullptr);
    escribir(p, "Contado", "3");
    dialogos.respuestas = {true};
    pulsar_en(p, "Registrar Arqueo");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo registrar el arqueo:\n"));
    EXPECT_TRUE(arqueos().empty());
    EXPECT_TRUE(abridor.abiertos.empty());

    fs::remove(documento(1));
    dialogos.respuestas = {true};
    pulsar_en(p, "Registrar Arqueo");
    // The failed attempt used up no number: the first count that lands is still number 1.
    EXPECT_EQ(entero(arqueos().at(0).at(0)), 1);
    EXPECT_TRUE(fs::is_regular_file(documento(1)));
}

// A disk that fills up while the document is written leaves no file under
// the count's name: the number the next count takes has only its document.
TEST_F(ArqueoCaja, DiscoLlenoNoDejaDocumentoAMedias)
{
    std::string nota;
    // A note of at least 200,000 characters pushes the document past the 64 KiB limit set below.
    for (int i = 0; nota.size() < 200'000; ++i) nota += "renglon" + std::to_string(i) + " ";
    sql("SELECT 1");  // the schema exists before the limit
    // The work runs in a child process, so the file-size limit stays out of the test process; exit
    // 0 means the count threw, exit 3 means it went through.
    const int estado = en_proceso_hijo([&] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tope{};
        ::getrlimit(RLIMIT_FSIZE, &tope);
        tope.rlim_cur = rlim_t{64} * 1024;
        ::setrlimit(RLIMIT_FSIZE, &tope);
        try {
            registrar_arqueo(rutas, reloj, 100, nota);
        } catch (const std::exception&) {
            ::_exit(0);
        }
        ::_exit(3);
    });
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    EXPECT_TRUE(arqueos().empty());
    // If a file was left behind, the message names it.
    EXPECT_TRUE(fs::is_empty(rutas.CIERRE_DIR)) << fs::directory_iterator(rutas.CIERRE_DIR)->path();

    // The failed count took no number, and this one gets 1 with a readable one-page document.
    const ArqueoGuardado otro = registrar_arqueo(rutas, reloj, 200, "");
    EXPECT_EQ(otro.arqueo.numero, 1);
    EXPECT_EQ(leer_pdf(documento(1)).paginas.size(), 1u);
}

TEST_F(ArqueoCaja, BaseQueNoSePuedeAbrirLoDiceYNoAbre)
{
    abrir();
    // Using a regular file as the base directory makes every path beneath it unusable.
    const std::string archivo = rutas.BASE_DIR + "/archivo";
    std::ofstream(archivo) << "x";
    entorno.rutas = Rutas::desde_base(archivo);
    // The menu option is still chosen, but the pop-up does not open.
    EXPECT_TRUE(elegir_opcion(*ventana, "🧮 Arqueo de Caja"));
    EXPECT_EQ(popup("Arqueo de Caja"), nullptr);
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo leer la caja del día:\n"));
}

// Two program instances counting at once: every count gets a number of its
// own, and every number from 1 on is used once.
TEST_F(ArqueoCaja, DosInstanciasNoRepitenNumeros)
{
    constexpr int POR_INSTANCIA = 15;
    int hijos[2];
    // Each child makes 15 counts under its own fixed clock, a minute apart, writing every number
    // it gets to a log; alarm(60) ends a child that hangs, which then fails the exit check.
    for (int i = 0; i < 2; ++i)
        hijos[i] = lanzar_hijo([this, i] {
            ::alarm(60);
            RelojFijo propio("2026-03-14 21:0" + std::to_string(i) + ":00");
            std::ofstream log(rutas.BASE_DIR + "/numeros_" + std::to_string(i));
            for (int n = 0; n < POR_INSTANCIA; ++n)
                log << registrar_arqueo(rutas, propio, 100 * i + n, "").arqueo.numero << std::endl;
        });
    for (int hijo : hijos) {
        const int estado = esperar_hijo(hijo);
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    }

    // Multisets keep duplicates, so a repeated number or a gap anywhere from 1 to 30 makes the two
    // differ.
    std::multiset<long long> contados;
    for (int i = 0; i < 2; ++i) {
        std::ifstream log(rutas.BASE_DIR + "/numeros_" + std::to_string(i));
        for (long long n; log >> n;) contados.insert(n);
    }
    std::multiset<long long> esperados;
    for (long long n = 1; n <= 2LL * POR_INSTANCIA; ++n) esperados.insert(n);
    EXPECT_EQ(contados, esperados);
    EXPECT_EQ(arqueos().size(), 2u * POR_INSTANCIA);
    // Every number also has its document on disk.
    for (long long n : esperados) EXPECT_TRUE(fs::is_regular_file(documento(static_cast<int>(n)))) << n;
}

}  // namespace
