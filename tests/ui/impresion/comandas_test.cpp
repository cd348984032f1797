// Comandas through the real "Ocupar Mesa", the table menu and the sale,
// with two loopback listeners as the kitchen's and the bar's printers.

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>

#include "core/cuentas/contrasena.h"
#include "core/impresion/pagina_codigos.h"
#include "soporte/decodificador_escpos.h"
#include "soporte/impresora_red.h"
#include "soporte/venta.h"
#include "store/impresion/comandas_datos.h"
#include "ui/impresion/impresoras_sistema.h"
#include "ui/mesas/dialogo_dividir.h"
#include "ui/mesas/mapa_mesas.h"

namespace {

// Comandas arrive as cp850 bytes, so expected lines are encoded the same way before they are
// compared with the decoded output.
std::string cp(const std::string& utf8) { return a_tabla(utf8, TablaCodigos::cp850); }

// Runs each test on every engine, with a window for user maria and two loopback listeners standing
// in for the kitchen's and the bar's printers.
class Comandas : public EnCadaMotor<VentanaVenta> {
protected:
    void SetUp() override
    {
        // The base set-up may skip the test; in that case nothing more is built.
        VentanaVenta::SetUp();
        if (IsSkipped()) return;
        // The user's name appears on comandas as "Atiende: maria" and is stored as the account in
        // voids.
        ventana = std::make_unique<UsuarioWindow>(entorno, "maria");
        ventana->show();
        // Port 0 lets the system pick a free port; serverPort() then gives it for the
        // configuration.
        ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(barra.listen(QHostAddress::LocalHost, 0));
        // Appending keeps the configuration the base set-up wrote and adds the two printers and a
        // 42-column width.
        std::ofstream(rutas.CONFIG_PATH, std::ios::app)
            << "impresora_cocina=tcp:127.0.0.1:" << cocina.serverPort()
            << "\nimpresora_barra=tcp:127.0.0.1:" << barra.serverPort() << "\nimpresora_columnas=42\n";
        // Food to the kitchen, drinks to the bar, desserts nowhere.
        const long long platos = crear_categoria("Platos");
        const long long bebidas = crear_categoria("Bebidas");
        crear_producto("Tostado de jamón", 5.0, platos);
        crear_producto("Café", 2.0, bebidas);
        crear_producto("Flan", 3.0, crear_categoria("Postres"));
        // Only Platos and Bebidas get a destination; Postres has no row, so Flan is never printed
        // anywhere.
        sql("INSERT INTO destinos_categoria (categoria_id, destino) VALUES (?, 'Cocina'), (?, 'Barra')",
            {platos, bebidas});
        // jefa is the admin whose password, "secreta", authorises voiding a sent line and is
        // recorded as autorizada_por.
        sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('jefa', ?, 'admin'), ('maria', 'x', 'usuario')",
            {hashear_contrasena("secreta")});
        // Table 5 starts free.
        poner_mesa("5", "libre");
    }

    // Loads table 5, adds the products and presses "Ocupar Mesa".
    void estacionar(const std::vector<std::string>& productos, const std::string& observacion = "")
    {
        ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
        for (const std::string& p : productos)
            ventana->add_to_order(p, real(sql("SELECT precio FROM productos WHERE nombre = ?", {p})[0][0]));
        // An empty observation leaves the window's current observation untouched.
        if (!observacion.empty()) ventana->observation = observacion;
        pulsar("btn_ocupar_mesa");
    }

    // The lines of a comanda in large type, or "(nada)" when nothing came.
    static std::vector<std::string> renglones(const std::string& bytes)
    {
        // Reading a printer that received nothing gives "(sin conexión)", mapped here to "(nada)"
        // so steps can expect it.
        if (bytes == "(sin conexión)") return {"(nada)"};
        std::vector<std::string> r;
        for (const LineaImpresa& l : decodificar_escpos(bytes).lineas)
            if (l.ancho == 2 && l.texto.find(" x ") != std::string::npos) r.push_back(l.texto);
        return r;
    }

    // Each call takes whatever one printer received, so tests call it once per comanda expected.
    static std::string recibido(QTcpServer& impresora) { return recibir(impresora, 300); }

    // Picks an entry of table 5's menu on the map; false when it is not there.
    bool del_menu(const QString& entrada)
    {
        // The maps closed before are gone first, so the one found is new.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The map is opened anew and table 5's menu is built as for an occupied table.
        ventana->ver_mapa();
        auto* mapa = ventana->findChild<MapaMesas*>("mapa_mesas");
        ventana->abrir_menu_mesa(QPoint(0, 0), "5", "ocupada");
        for (QAction* accion : mapa->mesa_menu()->actions())
            if (accion->text() == entrada) {
                // Any dialog that the action opens runs inside trigger(), so answers must be
                // scheduled before this call.
                accion->trigger();
                return true;
            }
        // Closing an unused map keeps it from being found by the next lookup.
        mapa->close();
        return false;
    }

    // Answers the void dialog from inside its wait.
    void al_abrirse_anulacion(int linea, int motivo, const QString& otro = {}, bool cancelar_tras_aviso = false)
    {
        // The zero-delay timer fires inside the dialog's own event loop; until the dialog is
        // visible it schedules itself again.
        QTimer::singleShot(0, ventana.get(), [=, this] {
            auto* d = ventana->findChild<QDialog*>("dialogo_anulacion");
            if (!d || !d->isVisible()) return al_abrirse_anulacion(linea, motivo, otro, cancelar_tras_aviso);
            d->findChild<QListWidget*>("lista_lineas")->setCurrentRow(linea);
            d->findChild<QComboBox*>("combo_motivo")->setCurrentIndex(motivo);
            d->findChild<QLineEdit*>("entry_otro_motivo")->setText(otro);
            d->findChild<QPushButton*>("btn_anular")->click();
            // When the click is refused with a warning the dialog stays open, and rejecting it
            // ends the wait.
            if (cancelar_tras_aviso) d->reject();
        });
    }

    // The lines whose printer took their comanda.
    Filas enviadas()
    {
        // A line counts as sent only once its comanda is no longer queued in comandas_por_enviar.
        return sql(
            "SELECT linea_id, comanda_id FROM comandas_lineas_enviadas e WHERE NOT EXISTS (SELECT 1 FROM "
            "comandas_por_enviar p WHERE p.comanda_id = e.comanda_id) ORDER BY linea_id");
    }

    QPushButton* boton_guardadas() { return buscar<QPushButton>("btn_comandas_guardadas"); }

    // Charges the order on screen in cash.
    void cobrar()
    {
        pagar_con("btn_efectivo");
        dialogos.respuestas = {true};
        pulsar("btn_finalizar");
    }

    QTcpServer cocina;
    QTcpServer barra;
};

// Each test runs once per engine listed in MOTORES_Y_POOLER, named by nombre_motor.
INSTANTIATE_TEST_SUITE_P(Motores, Comandas, ::testing::ValuesIn(MOTORES_Y_POOLER), nombre_motor);

TEST_P(Comandas, OcuparMesaEnviaCadaLineaNuevaUnaVezASuDestino)
{
    using R = std::vector<std::string>;
    struct Paso {
        std::vector<std::string> productos;
        R a_cocina;
        R a_barra;
    };
    // Each step parks only new lines: two Tostados go out as one "2 x" line, an empty step sends
    // nothing, and Flan, having no destination, never prints.
    const Paso pasos[] = {
        {{"Tostado de jamón", "Tostado de jamón"}, {cp("2 x Tostado de jamón")}, {"(nada)"}},
        {{"Tostado de jamón"}, {cp("1 x Tostado de jamón")}, {"(nada)"}},
        {{}, {"(nada)"}, {"(nada)"}},
        {{"Café", "Flan", "Café"}, {"(nada)"}, {cp("2 x Café")}},
        {{"Flan"}, {"(nada)"}, {"(nada)"}},
    };
    int paso = 0;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(++paso);
        // Only the first parking carries the observation "Sin sal".
        estacionar(p.productos, paso == 1 ? "Sin sal" : "");
        const std::string a_cocina = recibido(cocina);
        EXPECT_EQ(renglones(a_cocina), p.a_cocina);
        EXPECT_EQ(renglones(recibido(barra)), p.a_barra);
        if (paso == 1) {
            const Impresion c = decodificar_escpos(a_cocina);
            // The first comanda's headers: destination, number, table, user, the fixture clock's
            // time and the observation.
            for (const char* linea : {"COCINA", "Comanda Nº 1", "Mesa 5", "Atiende: maria", "Hora: 21:05", "Sin sal"})
                EXPECT_NE(c.linea(cp(linea)), nullptr) << linea;
            // A comanda does not open the cash drawer.
            EXPECT_EQ(c.cuantos(TipoEvento::cajon), 0u);
        }
    }
    // One number a comanda, in order, whichever printer: 1 and 2 in the
    // kitchen, 3 at the bar; every line with a destination marked sent.
    EXPECT_EQ(sql("SELECT numero, destino FROM comandas ORDER BY id"),
              (Filas{{1LL, std::string("Cocina")}, {2LL, std::string("Cocina")}, {3LL, std::string("Barra")}}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa p JOIN comandas_lineas_enviadas e ON e.linea_id = p.id"),
              Filas{{5LL}});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa"), Filas{{7LL}});

    // A new day starts again at 1.
    reloj.fijar("2026-03-15 09:00:00");
    estacionar({"Café"});
    EXPECT_NE(decodificar_escpos(recibido(barra)).linea(cp("Comanda Nº 1")), nullptr);
}

TEST_P(Comandas, ImpresoraApagadaDejaLasLineasPendientesYEnviarPendientesLasMandaUnaVez)
{
    // The port is kept so the kitchen can listen again at the address the configuration names.
    const quint16 puerto = cocina.serverPort();
    cocina.close();
    estacionar({"Tostado de jamón", "Café"});

    // The kitchen being off does not hold up the bar's comanda.
    EXPECT_EQ(renglones(recibido(barra)), std::vector<std::string>{cp("1 x Café")}) << "the bar is not held up";
    const auto aviso = std::find_if(dialogos.cajas.begin(), dialogos.cajas.end(),
                                    [](const Caja& c) { return c.titulo == "Comanda sin enviar"; });
    ASSERT_NE(aviso, dialogos.cajas.end());
    EXPECT_TRUE(aviso->texto.startsWith("No se pudo enviar la comanda a Cocina:\nla impresora 127.0.0.1:"))
        << aviso->texto.toStdString();
    // Only the Café is marked sent; the Tostado stays pending.
    EXPECT_EQ(enviadas().size(), 1u);

    ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
    auto* etiqueta = buscar<QLabel>("sin_enviar");
    EXPECT_TRUE(etiqueta->isVisible());
    // The label counts the table's unsent lines, and its accessible name says the same.
    EXPECT_EQ(etiqueta->text(), "1 sin enviar");
    EXPECT_EQ(etiqueta->accessibleName(), "1 sin enviar");

    ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
    ASSERT_TRUE(del_menu("📨 Enviar pendientes"));
    const Impresion enviada = decodificar_escpos(recibido(cocina));
    EXPECT_NE(enviada.linea(cp("Comanda Nº 1")), nullptr) << "the failed comanda keeps its number";
    EXPECT_EQ(enviada.linea(cp("REENVÍO")), nullptr) << "no printer took it before";
    EXPECT_EQ(renglones(recibido(barra)), std::vector<std::string>{"(nada)"});
    EXPECT_FALSE(etiqueta->isVisible());
    // After resending, both lines are marked sent.
    EXPECT_EQ(enviadas().size(), 2u);

    // With nothing pending, the menu has no send entry, and nothing more reaches the kitchen.
    EXPECT_FALSE(del_menu("📨 Enviar pendientes")) << "nothing left to send";
    EXPECT_EQ(renglones(recibido(cocina)), std::vector<std::string>{"(nada)"});
}

TEST_P(Comandas, AnularLinea)
{
    struct Caso {
        const char* nombre;
        // Index into the void dialog's list, in parking order.
        int linea;   // 0 Tostado (sent), 1 Flan (no destination, never sent)
        // Index in the reason combo box.
        int motivo;  // -1 none, 3 "Otro"
        QString otro;
        std::optional<QString> contrasena;  // asked only for a sent line
        bool anulada;
        const char* motivo_guardado;  // nullptr: no cancellation row
    };
    // Sent lines need a non-blank reason and jefa's password; an unsent line is removed with
    // neither, and no row or notice is produced.
    const Caso casos[] = {
        {"enviada sin motivo", 0, -1, {}, std::nullopt, false, nullptr},
        {"enviada con Otro vacío", 0, 3, "  ", std::nullopt, false, nullptr},
        {"enviada, contraseña errónea", 0, 2, {}, QString("1234"), false, nullptr},
        {"enviada con motivo", 0, 2, {}, QString("secreta"), true, "Demora"},
        {"enviada con otro motivo", 0, 3, "Se cayó", QString("secreta"), true, "Otro: Se cayó"},
        {"sin enviar", 1, -1, {}, std::nullopt, true, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Tables are emptied so each case parks a fresh Tostado and Flan; comanda numbers keep
        // rising across cases.
        sql("DELETE FROM pedidos_mesa");
        sql("DELETE FROM anulaciones");
        sql("DELETE FROM comandas_lineas_enviadas");
        estacionar({"Tostado de jamón", "Flan"});
        const std::string comanda = recibido(cocina);
        dialogos.cajas.clear();
        // A sent line with no password in the case is refused inside the dialog itself, which is
        // then rejected after its warning.
        const bool refusada_en_dialogo = c.linea == 0 && c.contrasena == std::nullopt;
        al_abrirse_anulacion(c.linea, c.motivo, c.otro, refusada_en_dialogo);
        // The single answer confirms the void.
        dialogos.respuestas = {true};  // "Confirmar Anulación"
        // The queued text answers the password prompt.
        if (c.contrasena) dialogos.textos = {c.contrasena};
        ASSERT_TRUE(del_menu("✖ Anular línea"));
        if (refusada_en_dialogo) {
            dialogos.respuestas.clear();
            ASSERT_FALSE(dialogos.cajas.empty());
            // The first box shown is the warning about the reason.
            EXPECT_TRUE(dialogos.cajas[0].texto.contains("motivo")) << dialogos.cajas[0].texto.toStdString();
        }

        const char* producto = c.linea == 0 ? "Tostado de jamón" : "Flan";
        // The product's line leaves the table only when the void is accepted.
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE producto = ?", {std::string(producto)}),
                  Filas{{c.anulada ? 0LL : 1LL}});
        const std::string aviso = recibido(cocina);
        if (c.motivo_guardado) {
            const long long comanda_id = entero(sql("SELECT max(id) FROM comandas")[0][0]);
            // Price 5.0 is stored as 500 centavos; the date and time come from the fixture's
            // clock.
            EXPECT_EQ(sql("SELECT mesa, producto, precio_centavos, motivo, cuenta, autorizada_por, comanda_id, fecha, "
                          "hora FROM anulaciones"),
                      (Filas{{std::string("5"), std::string(producto), 500LL, std::string(c.motivo_guardado),
                              std::string("maria"), std::string("jefa"), comanda_id, std::string("2026-03-14"),
                              std::string("21:05:09")}}));
            const Impresion a = decodificar_escpos(aviso);
            EXPECT_NE(a.linea(cp("ANULACIÓN")), nullptr);
            // The void notice repeats the line with its quantity and the reason it was given.
            EXPECT_EQ(renglones(aviso), std::vector<std::string>{cp("1 x Tostado de jamón")});
            EXPECT_NE(a.linea(cp(std::string("Motivo: ") + c.motivo_guardado)), nullptr);
            // Voiding also drops the line's sent mark.
            EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_lineas_enviadas"), Filas{{0LL}}) << "its mark goes with it";
        } else {
            EXPECT_EQ(sql("SELECT COUNT(*) FROM anulaciones"), Filas{{0LL}});
            // With no accepted void of a sent line, nothing reaches the kitchen.
            EXPECT_EQ(aviso, "(sin conexión)");
        }
        // Every case's parking did send its kitchen comanda.
        EXPECT_FALSE(comanda.empty());
    }
}

TEST_P(Comandas, ReimprimirRepiteLaUltimaComandaConSuNumeroSinTocarLoEnviado)
{
    estacionar({"Tostado de jamón"});
    estacionar({"Café", "Tostado de jamón", "Tostado de jamón"}, "Sin hielo");
    // These drain the kitchen's comandas 1 and 2 and the bar's number 3.
    recibido(cocina);
    recibido(cocina);
    recibido(barra);
    // The sent marks and comanda counters are taken before the reprint so it can be shown to
    // change neither.
    const Filas antes =
        sql("SELECT * FROM comandas_lineas_enviadas UNION ALL SELECT 0, valor FROM contadores_comandas");

    // No picks "Barra" in the destination question.
    dialogos.respuestas = {false};  // "Barra"
    ASSERT_TRUE(del_menu("🔁 Reimprimir comanda"));

    // The bar's is number 3: the kitchen's of the same parking took 2.
    const std::string bytes = recibido(barra);
    const Impresion r = decodificar_escpos(bytes);
    EXPECT_NE(r.linea(cp("REIMPRESIÓN")), nullptr);
    EXPECT_NE(r.linea(cp("Comanda Nº 3")), nullptr);
    EXPECT_NE(r.linea(cp("Sin hielo")), nullptr);
    // The reprint holds only the bar's line from the last parking, with its observation.
    EXPECT_EQ(renglones(bytes), std::vector<std::string>{cp("1 x Café")});
    EXPECT_EQ(recibido(cocina), "(sin conexión)");
    EXPECT_EQ(sql("SELECT * FROM comandas_lineas_enviadas UNION ALL SELECT 0, valor FROM contadores_comandas"), antes);
}

TEST_P(Comandas, UnaVentaSinMesaEnviaSusLineasTrasRegistrarse)
{
    // A sale with no table, charged while the bar is off.
    ventana->add_to_order("Café", 2.0);
    ventana->add_to_order("Tostado de jamón", 5.0);
    ventana->entry_cliente->setText("Juan");
    const quint16 puerto_barra = barra.serverPort();
    barra.close();
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(sql("SELECT COUNT(*) FROM ventas"), Filas{{1LL}}) << "the bar being off costs no sale";
    const std::string bytes = recibido(cocina);
    EXPECT_EQ(renglones(bytes), std::vector<std::string>{cp("1 x Tostado de jamón")});
    // A sale with no table names the client on the comanda.
    EXPECT_NE(decodificar_escpos(bytes).linea(cp("Cliente: Juan")), nullptr);
    EXPECT_EQ(std::count_if(dialogos.cajas.begin(), dialogos.cajas.end(),
                            [](const Caja& c) { return c.texto.startsWith("No se pudo enviar la comanda a Barra:"); }),
              1);
    EXPECT_EQ(dialogos.ultima().titulo, "Pedido finalizado");

    // The bar's comanda is kept, with its number, for the order screen.
    EXPECT_TRUE(boton_guardadas()->isVisible());
    EXPECT_EQ(boton_guardadas()->text(), "📨 Comandas sin enviar (1)");
    ASSERT_TRUE(barra.listen(QHostAddress::LocalHost, puerto_barra));
    boton_guardadas()->click();
    const std::string a_barra = recibido(barra);
    EXPECT_EQ(renglones(a_barra), std::vector<std::string>{cp("1 x Café")});
    // The kept comanda keeps number 2, the kitchen's having taken 1.
    EXPECT_NE(decodificar_escpos(a_barra).linea(cp("Comanda Nº 2")), nullptr);
    EXPECT_FALSE(boton_guardadas()->isVisible());
}

TEST_P(Comandas, CobrarLaMesaBorraLasMarcasDeSusLineasYEnviaLoQueNuncaSeEstaciono)
{
    estacionar({"Café"});
    recibido(barra);
    ASSERT_EQ(enviadas().size(), 1u);
    ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
    // This line is never parked, so it has no sent mark and no comanda yet.
    ventana->add_to_order("Tostado de jamón", 5.0);  // charged without parking it
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");

    EXPECT_EQ(sql("SELECT COUNT(*) FROM ventas"), Filas{{1LL}});
    EXPECT_TRUE(enviadas().empty()) << "no mark outlives its line";
    // Charging sends the unparked Tostado to the kitchen; the Café was sent at parking and is not
    // repeated.
    EXPECT_EQ(renglones(recibido(cocina)), std::vector<std::string>{cp("1 x Tostado de jamón")});
    EXPECT_EQ(renglones(recibido(barra)), std::vector<std::string>{"(nada)"}) << "the parked Café went already";
}

// A table charged with lines its printer never took, whole: they reach
// the kitchen before the sale, or, with the printer still off, the sale
// goes through and their comanda is kept to send from the order screen.
TEST_P(Comandas, CobrarUnaMesaEnviaAntesSusLineasPendientes)
{
    // Runs once with the kitchen back on before charging and once with it still off.
    for (const bool encendida_al_cobrar : {true, false}) {
        SCOPED_TRACE(encendida_al_cobrar ? "impresora encendida al cobrar" : "impresora apagada al cobrar");
        // Payments are cleared so each round's count starts at zero.
        sql("DELETE FROM pagos");
        const quint16 puerto = cocina.serverPort();
        cocina.close();
        // Parking while the kitchen is off leaves the Tostado pending.
        estacionar({"Tostado de jamón"});
        if (encendida_al_cobrar) {
            ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
        }
        ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
        dialogos.cajas.clear();
        cobrar();
        EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}}) << "the printer costs no sale";
        if (!encendida_al_cobrar) {
            EXPECT_TRUE(std::any_of(dialogos.cajas.begin(), dialogos.cajas.end(), [](const Caja& c) {
                return c.texto.startsWith("No se pudo enviar la comanda a Cocina:");
            }));
            ASSERT_TRUE(boton_guardadas()->isVisible());
            ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
            // The kept comanda goes out from the order screen's button once the kitchen listens
            // again.
            boton_guardadas()->click();
        }
        EXPECT_EQ(renglones(recibido(cocina)), std::vector<std::string>{cp("1 x Tostado de jamón")});
        EXPECT_FALSE(boton_guardadas()->isVisible());
        // In both rounds the queue ends empty.
        EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_por_enviar"), Filas{{0LL}});
    }
}

// A comanda kept from a printer that was off goes out by itself when the
// order screen opens again, the printer back on.
TEST_P(Comandas, AlAbrirLaPantallaSaleLoGuardado)
{
    const quint16 puerto = cocina.serverPort();
    cocina.close();
    estacionar({"Tostado de jamón"});
    // The window is destroyed, and the new one's start-up sends the kept comanda; processEvents
    // lets that run.
    ventana.reset();
    ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
    ventana = std::make_unique<UsuarioWindow>(entorno, "maria");
    ventana->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(renglones(recibido(cocina)), std::vector<std::string>{cp("1 x Tostado de jamón")});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_por_enviar"), Filas{{0LL}});
    EXPECT_FALSE(boton_guardadas()->isVisible());
}

// A split part charged while the kitchen's printer is off, its lines parked
// by a terminal with no printers: the part is sold all the same, its food's
// comanda is kept for the retry, not deleted with the lines the sale took
// off the table, and the bar gets the drink that stays on it.
TEST_P(Comandas, CobrarUnaParteConLaCocinaApagadaGuardaSuComanda)
{
    const quint16 puerto = cocina.serverPort();
    cocina.close();
    // Lines are written straight to the database, as a terminal with no printers would park them,
    // so no comanda exists yet.
    sql("UPDATE mesas SET estado = 'ocupada' WHERE numero = '5'");
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('5', 'Tostado de jamón', 5.0), ('5', 'Café', 2.0)");
    // Each with the destination parking fixes, as that terminal stored them.
    sql("INSERT INTO destinos_lineas (linea_id, destino) SELECT l.id, d.destino FROM pedidos_mesa l "
        "JOIN productos p ON p.nombre = l.producto JOIN destinos_categoria d ON d.categoria_id = p.categoria_id");
    ASSERT_TRUE(del_menu("✂️ Dividir cuenta"));
    auto* dialogo = ventana->findChild<DialogoDividir*>("dialogo_dividir");
    ASSERT_NE(dialogo, nullptr);
    dialogo->findChild<QSpinBox*>("spin_partes")->setValue(2);
    dialogo->findChild<QRadioButton*>("rb_por_productos")->setChecked(true);
    // The Tostado goes to part 1 and the Café to part 2.
    dialogo->findChild<QSpinBox*>("parte_linea_0")->setValue(1);
    dialogo->findChild<QSpinBox*>("parte_linea_1")->setValue(2);
    dialogo->findChild<QPushButton*>("btn_guardar_division")->click();
    dialogos.cajas.clear();
    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    // Charging part 1 sells the Tostado while the kitchen is off.
    dialogo->findChild<QPushButton*>("btn_cobrar_parte")->click();

    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}}) << "the printer costs no sale";
    // The Café still on the table is pending too, and reaches the bar at the charge.
    EXPECT_EQ(renglones(recibido(barra)), std::vector<std::string>{cp("1 x Café")});
    EXPECT_TRUE(std::any_of(dialogos.cajas.begin(), dialogos.cajas.end(), [](const Caja& c) {
        return c.texto.startsWith("No se pudo enviar la comanda a Cocina:");
    }));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa WHERE producto = 'Tostado de jamón'"), Filas{{0LL}});
    // The Tostado's line is gone from the table, but its comanda is still queued.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_por_enviar"), Filas{{1LL}});
    dialogo->close();
    ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
    ASSERT_TRUE(boton_guardadas()->isVisible());
    boton_guardadas()->click();
    EXPECT_EQ(renglones(recibido(cocina)), std::vector<std::string>{cp("1 x Tostado de jamón")});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_por_enviar"), Filas{{0LL}});
}

// "Ocupar Mesa" sends every line of the table its printer has not taken,
// not only those it just stored; the count stays right after a product is
// renamed, since a line's destination was fixed when it was parked.
TEST_P(Comandas, CadaEnvioLlevaTodoLoPendienteDeLaMesa)
{
    const quint16 puerto = cocina.serverPort();
    cocina.close();
    estacionar({"Tostado de jamón"});
    // The rename leaves the parked line under the old name, and its destination is already stored.
    sql("UPDATE productos SET nombre = 'Tostado' WHERE nombre = 'Tostado de jamón'");
    ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
    auto* etiqueta = buscar<QLabel>("sin_enviar");
    EXPECT_TRUE(etiqueta->isVisible());
    EXPECT_EQ(etiqueta->text(), "1 sin enviar");
    ASSERT_TRUE(del_menu("📨 Enviar pendientes")) << "the renamed product's line is still pending";
    // The entry is offered, but with the kitchen off nothing arrives.
    EXPECT_EQ(recibido(cocina), "(sin conexión)");

    ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
    ventana->add_to_order("Tostado", 5.0);
    pulsar("btn_ocupar_mesa");
    // Both lines arrive over two reads and are sorted so the check does not depend on their order.
    std::vector<std::string> llegaron = renglones(recibido(cocina));
    for (const std::string& r : renglones(recibido(cocina))) llegaron.push_back(r);
    std::sort(llegaron.begin(), llegaron.end());
    EXPECT_EQ(llegaron, (std::vector<std::string>{cp("1 x Tostado"), cp("1 x Tostado de jamón")}));
    EXPECT_EQ(enviadas().size(), 2u);
    ASSERT_TRUE(ventana->seleccionar_mesa("5", nullptr));
    EXPECT_FALSE(etiqueta->isVisible());
}

// The reprint chosen per destination lists the lines still on the table,
// under its current name, never a line voided since.
TEST_P(Comandas, ReimprimirPorDestinoLoQueSigueEnLaMesa)
{
    estacionar({"Tostado de jamón", "Café"});
    estacionar({"Tostado de jamón", "Tostado de jamón"});
    // Drains the kitchen's comandas 1 and 3 and the bar's 2.
    for (QTcpServer* s : {&cocina, &cocina, &barra}) recibido(*s);
    // Voids the first Tostado with reason index 2 and jefa's password; the notice is then drained.
    al_abrirse_anulacion(0, 2);
    dialogos.respuestas = {true};
    dialogos.textos = {QString("secreta")};
    ASSERT_TRUE(del_menu("✖ Anular línea"));
    recibido(cocina);
    // Renumbering the table shows the reprint uses the table's current number.
    sql("UPDATE mesas SET numero = '7' WHERE numero = '5'");
    sql("UPDATE pedidos_mesa SET mesa = '7'");

    dialogos.respuestas = {true};  // "Cocina"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ventana->ver_mapa();
    ventana->abrir_menu_mesa(QPoint(0, 0), "7", "ocupada");
    auto* mapa = ventana->findChild<MapaMesas*>("mapa_mesas");
    for (QAction* accion : mapa->mesa_menu()->actions())
        if (accion->text() == "🔁 Reimprimir comanda") accion->trigger();
    const std::string bytes = recibido(cocina);
    const Impresion r = decodificar_escpos(bytes);
    EXPECT_NE(r.linea(cp("REIMPRESIÓN")), nullptr);
    EXPECT_NE(r.linea(cp("Mesa 7")), nullptr);
    EXPECT_NE(r.linea(cp("Comanda Nº 3")), nullptr);
    // Three Tostados were parked and one was voided, leaving 2.
    EXPECT_EQ(renglones(bytes), std::vector<std::string>{cp("2 x Tostado de jamón")});
    // The bar gets nothing from a reprint aimed at the kitchen.
    EXPECT_EQ(recibido(barra), "(sin conexión)");
}

// The void dialog shows a line unsent; before it is confirmed another
// terminal sends it. The void is refused as changed and the dialog comes
// back with the line as it is now.
TEST_P(Comandas, AnulacionDeUnaLineaQueOtraTerminalEnvioEntretanto)
{
    const quint16 puerto = cocina.serverPort();
    cocina.close();
    estacionar({"Tostado de jamón"});
    ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, puerto));
    int dialogos_abiertos = 0;
    // Reschedules itself until the dialog is visible. On its first opening it has the pending line
    // sent as another terminal, "otra", and then confirms; on the second it checks the line shown
    // and closes.
    std::function<void()> responder = [&] {
        auto* d = ventana->findChild<QDialog*>("dialogo_anulacion");
        if (!d || !d->isVisible()) return void(QTimer::singleShot(0, ventana.get(), responder));
        if (++dialogos_abiertos == 1) {
            // Points at the kitchen listener over TCP, the same printer the window would use.
            const DestinoImpresora destino{DestinoImpresora::Tipo::tcp, "127.0.0.1", cocina.serverPort(), {}, {}};
            EXPECT_TRUE(enviar_pendientes_mesa(rutas.DB_PATH, {std::string("5"), {}, "otra", reloj.ahora()},
                                               [&destino](const Comanda& c) {
                                                   return ImpresorasSistema().enviar(destino, codificar_comanda(c, {}));
                                               })
                            .empty());
            d->findChild<QPushButton*>("btn_anular")->click();
            QTimer::singleShot(0, ventana.get(), responder);
        } else {
            const QString texto = d->findChild<QListWidget*>("lista_lineas")->item(0)->text();
            EXPECT_TRUE(texto.contains("enviada a Cocina")) << texto.toStdString();
            d->reject();
        }
    };
    QTimer::singleShot(0, ventana.get(), responder);
    dialogos.respuestas = {true};  // "Confirmar Anulación"
    ASSERT_TRUE(del_menu("✖ Anular línea"));
    // The dialog opened twice: once with the line unsent, and again after the void was refused.
    EXPECT_EQ(dialogos_abiertos, 2);
    const auto aviso = std::find_if(dialogos.cajas.begin(), dialogos.cajas.end(),
                                    [](const Caja& c) { return c.titulo == "Anulación no registrada"; });
    ASSERT_NE(aviso, dialogos.cajas.end());
    EXPECT_TRUE(aviso->texto.contains("cambió")) << aviso->texto.toStdString();
    // The refused void leaves the line on the table.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pedidos_mesa"), Filas{{1LL}});
}

// A printer that never answers: the comanda goes out on a thread of its
// own, the window keeps running its timers and says where it is sending.
TEST_P(Comandas, LaVentanaSigueVivaMientrasLaImpresoraNoContesta)
{
    ImpresoraColgada colgada;
    std::stringstream ajustes;
    ajustes << std::ifstream(rutas.CONFIG_PATH).rdbuf();
    std::string texto = ajustes.str();
    const std::string antes = "impresora_cocina=tcp:127.0.0.1:" + std::to_string(cocina.serverPort());
    // The kitchen's entry in the configuration is pointed at a printer that accepts but never
    // answers.
    texto.replace(texto.find(antes), antes.size(),
                  "impresora_cocina=tcp:127.0.0.1:" + std::to_string(colgada.puerto()));
    std::ofstream(rutas.CONFIG_PATH) << texto;
    QStringList vistos;
    QTimer latido;
    // Every 50 ms the send notice is sampled; at least 5 samples prove the event loop kept running
    // during the send.
    QObject::connect(&latido, &QTimer::timeout, [&] {
        auto* aviso = ventana->findChild<QLabel*>("texto_aviso_envio");
        if (aviso && aviso->isVisible()) vistos << aviso->text();
    });
    latido.start(50);
    estacionar({"Tostado de jamón"});
    latido.stop();
    EXPECT_GE(vistos.size(), 5) << "the window's timers ran while the printer hung";
    EXPECT_TRUE(vistos.contains("Enviando a Cocina…"));
    // Parking still completes, its last box being "Mesa Ocupada".
    EXPECT_EQ(dialogos.ultima().titulo, "Mesa Ocupada");
}

}  // namespace
