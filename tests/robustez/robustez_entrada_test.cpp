// Hostile input typed or pasted into the real widgets: names and clients
// with quotes, percent signs, line breaks, emoji, right-to-left text and
// thousands of characters; prices at the limits; refused discounts; clients
// that look like paths. Nothing crashes, nothing lands outside the base
// folder, and every refusal is the program's own message.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/documentos/documento_pedido.h"
#include "soporte/entorno.h"
#include "soporte/robustez.h"
#include "store/caja/cierre_datos.h"
#include "ui/admin.h"
#include "ui/comun/ventana_emergente.h"
#include "ui/usuario.h"
#include "ui/venta/dialogo_descuento.h"

namespace fs = std::filesystem;

namespace {

// The base folder sits two levels below a folder of the test's own, so a
// document that climbed out of it ("../../x") would show up there.
class EntradaHostil : public ::testing::Test {
protected:
    // The body runs after the members are built, so rutas already points into exterior's temporary
    // folder; the base folder is created before conectar is called with it.
    EntradaHostil()
    {
        fs::create_directories(rutas.BASE_DIR);
        conectar(rutas);
    }

    // Windows are destroyed and pending events flushed before the snapshot, so whatever they write
    // while closing is counted. The only entries allowed under exterior are n1/, n1/n2/ and
    // anything inside n1/n2/base/; for example, a document written two levels above the base would
    // show up as n1/x and fail.
    void TearDown() override
    {
        admin.reset();
        usuario.reset();
        QApplication::processEvents();
        for (const auto& [ruta, bytes] : instantanea(exterior.path().toStdString()))
            EXPECT_TRUE(ruta == "n1/" || ruta == "n1/n2/" || ruta.rfind("n1/n2/base/", 0) == 0)
                << "fuera de la carpeta base: " << ruta;
    }

    // Each call opens its own Conexion on the base's database file, apart from any connection the
    // windows hold.
    Filas sql(const std::string& sentencia, const Parametros& params = {})
    {
        Conexion c(rutas.DB_PATH);
        return c.ejecutar(sentencia, params);
    }

    // Calling it again replaces and destroys the earlier window; TearDown resets both pointers.
    AdminWindow& abrir_admin()
    {
        admin = std::make_unique<AdminWindow>(entorno);
        admin->show();
        return *admin;
    }

    UsuarioWindow& abrir_usuario()
    {
        usuario = std::make_unique<UsuarioWindow>(entorno);
        usuario->show();
        return *usuario;
    }

    // An ASSERT here only returns from pulsar, so a null button records a failure without
    // clicking. Pending events are processed first, so the button is laid out and shown before the
    // click.
    static void pulsar(QPushButton* b)
    {
        ASSERT_NE(b, nullptr);
        QApplication::processEvents();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Returns the first child whose text matches exactly. When none does, it records a non-fatal
    // failure and returns nullptr, which pulsar then catches.
    template <class T>
    static T* boton_con_texto(QWidget* w, const QString& texto)
    {
        for (T* b : w->findChildren<T*>())
            if (b->text() == texto) return b;
        ADD_FAILURE() << "sin botón " << texto.toStdString();
        return nullptr;
    }

    // Needs abrir_admin first. Only visible popups count, so one closed earlier with the same
    // title is never returned.
    VentanaEmergente* popup(const QString& sidebar, const QString& titulo)
    {
        pulsar(boton_con_texto<QPushButton>(admin.get(), sidebar));
        QApplication::processEvents();
        for (VentanaEmergente* p : admin->findChildren<VentanaEmergente*>())
            if (p->windowTitle() == titulo && p->isVisible()) return p;
        ADD_FAILURE() << "no se abrió " << titulo.toStdString();
        return nullptr;
    }

    // Pastes the text whole, as a clipboard would.
    static void pegar(QWidget* dialogo, const char* campo, const QString& texto)
    {
        // The field is found by object name; a missing one stops pegar only.
        auto* c = dialogo->findChild<QLineEdit*>(campo);
        ASSERT_NE(c, nullptr) << campo;
        c->clear();
        // A single insert hands the whole string to the field's validator at once, unlike
        // QTest::keyClicks, which sends it key by key.
        c->insert(texto);
    }

    // Each product gets the most recent category, so in the name loop a product pairs with the
    // category of the same name.
    void nuevo_producto(const QString& nombre, const QString& precio)
    {
        VentanaEmergente* p = popup("➕ Nuevo Producto", "Nuevo Producto");
        ASSERT_NE(p, nullptr);
        pegar(p, "entry_nombre", nombre);
        pegar(p, "entry_precio", precio);
        auto* eleccion = p->findChild<QComboBox*>("combo_categoria");
        eleccion->setCurrentIndex(eleccion->count() - 1);  // the newest category
        pulsar(p->findChild<QPushButton*>("btn_guardar"));
        // A refused save leaves the popup open; it is closed so the next case starts from the
        // sidebar again.
        if (p->isVisible()) p->close();
    }

    QStringList textos_de_cajas() const
    {
        // The texts follow the order in which the dialogs were shown.
        QStringList textos;
        for (const Caja& c : dialogos.cajas) textos << c.texto;
        return textos;
    }

    // Pays in cash from inside the payment dialog's own wait.
    void pagar_en_efectivo()
    {
        // Must be called before the click that opens the payment dialog, because that dialog
        // blocks in its own event loop. Until the dialog is visible, the callback schedules
        // another zero-delay timer instead of nesting calls.
        QTimer::singleShot(0, usuario.get(), [this] {
            auto* d = usuario->findChild<QDialog*>("dialogo_pago");
            if (!d || !d->isVisible()) return pagar_en_efectivo();
            QTest::mouseClick(d->findChild<QPushButton*>("btn_efectivo"), Qt::LeftButton);
        });
    }

    // Declaration order matters: rutas is derived from exterior, and entorno from the members
    // above it.
    QTemporaryDir exterior;
    Rutas rutas = Rutas::desde_base(exterior.path().toStdString() + "/n1/n2/base");
    RelojFijo reloj;
    DialogosPrueba dialogos;
    AbridorPrueba abridor;
    Entorno entorno{rutas, reloj, dialogos, abridor};
    std::unique_ptr<AdminWindow> admin;
    std::unique_ptr<UsuarioWindow> usuario;
};

// Six names, each also used as its category name and as the client.
const QString NOMBRES_HOSTILES[] = {
    "Comillas ' y \" dobles", "100% %1 %2 %s %n _",       "Dos\nrenglones", "Café ☕ 🍰 👨‍👩‍👧",
    "قهوة עברית 12",          QString(5000, QChar(u'ñ')),
};

// Each name goes in through the administrator's dialogs and comes out
// unchanged on the order screen, in the sale, in the pre-bill and ticket
// and in the sales counter.
TEST_F(EntradaHostil, NombresQueVanDelCatalogoALaVentaSinCambiar)
{
    abrir_admin();
    for (const QString& nombre : NOMBRES_HOSTILES) {
        VentanaEmergente* p = popup("➕ Nueva Categoría", "Nueva Categoría");
        ASSERT_NE(p, nullptr);
        pegar(p, "entry_nombre", nombre);
        pulsar(p->findChild<QPushButton*>("btn_guardar"));
        nuevo_producto(nombre, "2,5");
    }
    // One box per name: saving a category shows none, and saving a product shows one.
    ASSERT_EQ(dialogos.cajas.size(), std::size(NOMBRES_HOSTILES));
    for (std::size_t i = 0; i < std::size(NOMBRES_HOSTILES); ++i)
        EXPECT_TRUE(dialogos.cajas[i].texto == "Producto '" + NOMBRES_HOSTILES[i] + "' agregado correctamente.")
            << "nombre " << i;
    Filas guardados =
        sql("SELECT p.nombre, c.nombre, p.precio FROM productos p JOIN categorias c "
            "ON c.id = p.categoria_id ORDER BY p.id");
    ASSERT_EQ(guardados.size(), std::size(NOMBRES_HOSTILES));
    for (std::size_t i = 0; i < guardados.size(); ++i) {
        const std::string nombre = NOMBRES_HOSTILES[i].toStdString();
        // "2,5" is stored as 2.5, so the comma is accepted as the decimal separator.
        EXPECT_TRUE(guardados[i] == (Fila{nombre, nombre, 2.5})) << "nombre " << i;
    }

    abrir_usuario();
    for (const QString& nombre : NOMBRES_HOSTILES) {
        dialogos.cajas.clear();
        pulsar(boton_con_texto<QPushButton>(usuario->findChild<QWidget*>("categories_container"), nombre));
        // The product button's text is the name, a line break and the price.
        pulsar(boton_con_texto<QPushButton>(usuario->findChild<QWidget*>("products_frame"), nombre + "\n$2.5"));
        usuario->entry_cliente->setText(nombre);
        // Two yes answers: one for the pre-bill question and one for the finalize question.
        dialogos.respuestas = {true, true};
        pulsar(usuario->findChild<QPushButton*>("btn_precuenta"));
        pagar_en_efectivo();
        pulsar(usuario->findChild<QPushButton*>("btn_finalizar"));

        // The dialogs show the client with its ends trimmed.
        const QString cliente = nombre.trimmed();
        const QStringList esperadas = {
            "¿Desea emitir la precuenta de " + cliente + "?",
            "PRECUENTA generado correctamente en la carpeta correspondiente.",
            "¿Finalizar el pedido de: " + cliente
                + "?\n\nPago: Efectivo\nSe generará el ticket y se registrará la venta.",
            "TICKET generado correctamente en la carpeta correspondiente.",
            "Venta registrada como Efectivo.",
        };
        // Compared whole, so a failure does not print 5,000 characters.
        EXPECT_TRUE(textos_de_cajas() == esperadas) << "nombre " << &nombre - NOMBRES_HOSTILES;
        // Each name's product sold exactly once.
        EXPECT_EQ(sql("SELECT ventas FROM productos WHERE nombre = ?", {nombre.toStdString()}), Filas{{1LL}});
    }
    // Six sales of 2.5 make 15.
    EXPECT_EQ(sql("SELECT COUNT(*), SUM(monto) FROM pagos"), (Filas{{6LL, 15.0}}));
    // Each name opened one pre-bill and one ticket: 6 × 2 = 12.
    EXPECT_EQ(abridor.abiertos.size(), 12u);
    for (const std::string& ruta : abridor.abiertos) EXPECT_TRUE(fs::is_regular_file(ruta)) << ruta;
}

// Each case uses the typed text as both the product's name and its price.
struct CasoPrecio {
    const char* tecleado;
    const char* aviso;  // the refusal, or nothing when the price is stored
};

// Prices at the limits go in through "Nuevo Producto"; a sale of them
// records a finite amount or is refused with nothing recorded.
TEST_F(EntradaHostil, PreciosEnLosLimites)
{
    abrir_admin();
    VentanaEmergente* p = popup("➕ Nueva Categoría", "Nueva Categoría");
    pegar(p, "entry_nombre", "Carta");
    pulsar(p->findChild<QPushButton*>("btn_guardar"));
    // 1e308 still fits in a double, while 1e999 does not and is refused.
    const CasoPrecio casos[] = {{"0", nullptr},
                                {"-3", nullptr},
                                {"1e308", nullptr},
                                {"1e999", "El precio debe ser numérico."}};
    for (const CasoPrecio& caso : casos) {
        dialogos.cajas.clear();
        nuevo_producto(caso.tecleado, caso.tecleado);
        ASSERT_EQ(dialogos.cajas.size(), 1u) << caso.tecleado;
        EXPECT_EQ(dialogos.ultima().texto, caso.aviso
                                               ? QString(caso.aviso)
                                               : QString("Producto '%1' agregado correctamente.").arg(caso.tecleado));
    }
    // The refused 1e999 leaves no row behind.
    EXPECT_EQ(sql("SELECT nombre, precio FROM productos ORDER BY id"),
              (Filas{{std::string("0"), 0.0}, {std::string("-3"), -3.0}, {std::string("1e308"), 1e308}}));

    abrir_usuario();
    usuario->entry_cliente->setText("Ana");
    // 0 + (−3) = −3: a negative total is recorded as it is.
    usuario->add_to_order("0", 0.0);
    usuario->add_to_order("-3", -3.0);
    pagar_en_efectivo();
    dialogos.cajas.clear();
    // A single yes answers the finalize question.
    dialogos.respuestas = {true};
    pulsar(usuario->findChild<QPushButton*>("btn_finalizar"));
    EXPECT_EQ(dialogos.ultima().texto, "Venta registrada como Efectivo.");
    EXPECT_EQ(sql("SELECT monto FROM pagos"), Filas{{-3.0}});

    // Two of the largest price overflow the sum: no payment of infinity.
    usuario->entry_cliente->setText("Ana");
    // 1e308 + 1e308 overflows to infinity, so the sale must be refused.
    usuario->add_to_order("1e308", 1e308);
    usuario->add_to_order("1e308", 1e308);
    pagar_en_efectivo();
    dialogos.cajas.clear();
    dialogos.respuestas = {true};
    pulsar(usuario->findChild<QPushButton*>("btn_finalizar"));
    // The two boxes are the confirmation and the error.
    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto,
              "Ocurrió un error al finalizar el pedido:\n\nEl total del pedido es demasiado grande para registrarlo.");
    // Only the earlier −3 payment exists, the sales counter is untouched, and both items remain in
    // the order.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), Filas{{1LL}});
    EXPECT_EQ(sql("SELECT ventas FROM productos WHERE nombre = '1e308'"), Filas{{0LL}});
    EXPECT_EQ(usuario->order_items.size(), 2u);
}

struct CasoDescuento {
    QString entrada;
    bool pegada;  // pasted whole instead of typed key by key
    QString queda;
};

// Every refused edit leaves the field as it was, silently; confirming
// what is left applies it, or refuses an empty field with the message.
TEST_F(EntradaHostil, EdicionesDeDescuentoRechazadas)
{
    abrir_usuario();
    // Typed key by key, each refused key is dropped and the rest is kept: "101" keeps "10",
    // because the final 1 would exceed the limit, and "1e2" keeps "12". Pasted whole, a refused
    // text leaves the field empty.
    const CasoDescuento casos[] = {
        {"abc", false, ""},   {"+5", false, "5"},  {"-5", false, "5"},   {"101", false, "10"},
        {"1e2", false, "12"}, {" 5 ", false, "5"}, {"50%", true, ""},    {" 50", true, ""},
        {"1e2", true, ""},    {"-0", true, ""},    {"100", true, "100"}, {"5.5", true, ""},
    };
    for (const CasoDescuento& caso : casos) {
        // The discount is reset so each case starts from 0.
        usuario->descuento = 0;
        dialogos.cajas.clear();
        pulsar(usuario->findChild<QPushButton*>("btn_descuento"));
        DialogoDescuento* d = nullptr;
        // Dialogs closed in earlier cases can still be children until they are deleted, so only
        // the visible one is taken.
        for (auto* abierto : usuario->findChildren<DialogoDescuento*>())
            if (abierto->isVisible()) d = abierto;
        ASSERT_NE(d, nullptr);
        auto* campo = d->findChild<QLineEdit*>("entry_descuento");
        if (caso.pegada)
            campo->insert(caso.entrada);
        else
            QTest::keyClicks(campo, caso.entrada);
        EXPECT_EQ(campo->text(), caso.queda) << caso.entrada.toStdString();
        QTest::keyClick(campo, Qt::Key_Return);
        // An empty field on Return shows the message, leaves the discount at 0 and keeps the
        // dialog open, so it is closed here.
        if (caso.queda.isEmpty()) {
            ASSERT_EQ(dialogos.cajas.size(), 1u) << caso.entrada.toStdString();
            EXPECT_EQ(dialogos.ultima().texto, "Ingrese un número válido");
            EXPECT_EQ(usuario->descuento, 0);
            d->close();
        } else {
            EXPECT_TRUE(dialogos.cajas.empty()) << caso.entrada.toStdString();
            EXPECT_EQ(usuario->descuento, caso.queda.toInt()) << caso.entrada.toStdString();
        }
        // Deleting the closed dialogs now keeps them out of the next case's search.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A client named like a path names only a file inside the pre-bill folder.
TEST_F(EntradaHostil, ClienteConFormaDeRutaQuedaEnLaCarpetaDePrecuentas)
{
    abrir_usuario();
    // As these cases show, dots, slashes, backslashes and colons are all gone from the file name,
    // so ".." leaves an empty client part.
    const std::pair<QString, std::string> casos[] = {
        {"../../x", "PRECUENTA_x_2026-03-14_21-05-09.pdf"},
        {"C:\\x", "PRECUENTA_Cx_2026-03-14_21-05-09.pdf"},
        {"/etc/passwd", "PRECUENTA_etcpasswd_2026-03-14_21-05-09.pdf"},
        {"..", "PRECUENTA__2026-03-14_21-05-09.pdf"},
    };
    // The item is added once, and the order persists across cases because a pre-bill does not
    // clear it.
    usuario->add_to_order("Café", 2.0);
    for (const auto& [cliente, archivo] : casos) {
        usuario->entry_cliente->setText(cliente);
        dialogos.cajas.clear();
        abridor.abiertos.clear();
        dialogos.respuestas = {true};
        pulsar(usuario->findChild<QPushButton*>("btn_precuenta"));
        // The two boxes are the question and the confirmation.
        ASSERT_EQ(dialogos.cajas.size(), 2u) << cliente.toStdString();
        EXPECT_EQ(dialogos.cajas[0].texto, "¿Desea emitir la precuenta de " + cliente + "?");
        EXPECT_EQ(dialogos.ultima().texto, "PRECUENTA generado correctamente en la carpeta correspondiente.");
        // Exactly one file was opened, and it sits directly in the pre-bill folder.
        EXPECT_EQ(abridor.abiertos, std::vector<std::string>{(fs::path(rutas.PRECUENTAS_DIR) / archivo).string()});
        EXPECT_TRUE(fs::is_regular_file(fs::path(rutas.PRECUENTAS_DIR) / archivo)) << archivo;
    }
}

}  // namespace
