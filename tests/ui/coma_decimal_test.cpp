// The money and document cases once more under a Spanish system locale. On
// such a machine the application object hands the system locale to the C
// library, whose printf and strtod then use a decimal comma; no amount that
// the program shows, prints, stores or reads may follow it.

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "soporte/admin.h"
#include "soporte/cierre.h"
#include "soporte/lector_pdf.h"
#include "soporte/venta.h"
#include "ui/caja/cierre_hoy.h"

namespace {

constexpr const char* LOCALE_COMA = "es_AR.UTF-8";

bool poner_locale_coma()
{
    // A fresh Debian machine has the definition (package locales) but not the
    // compiled locale; as root it is made here, once, and before the first
    // try: the C library remembers a locale it could not find for the rest of
    // the process.
    static const bool preparado = std::system(
                                      "locale -a | grep -qix 'es_AR.utf8' || "
                                      "localedef --no-archive -i es_AR -f UTF-8 es_AR.UTF-8 >/dev/null 2>&1")
                                  == 0;
    return preparado && std::setlocale(LC_ALL, LOCALE_COMA) != nullptr;
}

// While it lives, the C library and the toolkit use es_AR.UTF-8 as the
// application object leaves them on a Spanish machine; then the earlier
// settings come back.
class LocaleComa {
public:
    LocaleComa() : anterior_(std::setlocale(LC_ALL, nullptr))
    {
        activo_ = poner_locale_coma() && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
        if (activo_) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    ~LocaleComa()
    {
        std::setlocale(LC_ALL, anterior_.c_str());
        QLocale::setDefault(anterior_qt_);
    }
    LocaleComa(const LocaleComa&) = delete;
    LocaleComa& operator=(const LocaleComa&) = delete;

    bool activo() const { return activo_; }

private:
    std::string anterior_;
    QLocale anterior_qt_;
    bool activo_ = false;
};

// Any fixture, with the comma locale in effect from before its SetUp (where
// the windows are built) to its end.
template <class Base>
class BajoComa : public Base {
protected:
    void SetUp() override
    {
        if (!locale_.activo())
            GTEST_SKIP() << "No se pudo poner el locale " << LOCALE_COMA
                         << "; genérelo con: localedef -i es_AR -f UTF-8 es_AR.UTF-8 (como root)";
        Base::SetUp();
    }

private:
    LocaleComa locale_;
};

// The money lines of a ticket or pre-bill with Café 2.50 and Té 3.20 at 10 %
// off, found by their first word wherever the layout puts them.
void revisar_montos(const std::string& ruta)
{
    const PdfLeido pdf = leer_pdf(ruta);
    ASSERT_EQ(pdf.paginas.size(), 1u) << ruta;
    const PaginaLeida& p = pdf.paginas[0];
    EXPECT_EQ(renglon(p, palabra(p, "Café").base), "Café - $2.50");
    EXPECT_EQ(renglon(p, palabra(p, "Té").base), "Té - $3.20");
    EXPECT_EQ(renglon(p, palabra(p, "Subtotal:").base), "Subtotal: $5.70");
    EXPECT_EQ(renglon(p, palabra(p, "Descuento").base), "Descuento (10%): -$0.57");
    EXPECT_EQ(renglon(p, palabra(p, "TOTAL:").base), "TOTAL: $5.13");
}

using PedidoBajoComa = BajoComa<VentanaVenta>;

TEST_F(PedidoBajoComa, PantallaDePedidoConPunto)
{
    crear_producto("Medialuna", 12.5);
    crear_producto("Tostado", 1234.25);
    ventana->load_products(1);
    EXPECT_EQ(textos_productos(*ventana), (QStringList{"Medialuna\n$12.5", "Tostado\n$1234.25"}));

    for (const BotonEnRejilla& b : botones_productos(*ventana)) QTest::mouseClick(b.boton, Qt::LeftButton);
    EXPECT_EQ(filas_en_pantalla(*ventana), (QStringList{"Medialuna  -  $12.50", "Tostado  -  $1234.25"}));
    EXPECT_EQ(buscar<QLabel>("total_label")->text(), "Total: $1246.75");
    ventana->descuento = 20;
    ventana->update_total();
    EXPECT_EQ(buscar<QLabel>("total_label")->text(), "Total: $997.40");
}

TEST_F(PedidoBajoComa, PrecuentaYTicketConPunto)
{
    ventana->entry_cliente->setText("Juan");
    ventana->add_to_order("Café", 2.5);
    ventana->add_to_order("Té", 3.2);
    ventana->descuento = 10;
    dialogos.respuestas = {true};
    pulsar("btn_precuenta");
    ASSERT_EQ(abridor.abiertos.size(), 1u);
    revisar_montos(abridor.abiertos[0]);

    pagar_con("btn_efectivo");
    dialogos.respuestas = {true};
    pulsar("btn_finalizar");
    ASSERT_EQ(abridor.abiertos.size(), 2u);
    revisar_montos(abridor.abiertos[1]);
}

using CierreBajoComa = BajoComa<BaseCierre>;

TEST_F(CierreBajoComa, ReporteYAvisoDelCierreConPunto)
{
    reloj.fijar("2026-03-14 21:00:00");
    pagar("Efectivo", 1234.5, "2026-03-14 09:00:00");
    pagar("Tarjeta", 1234567.25, "2026-03-14 10:00:00");
    ejecutar_cierre_hoy(entorno, nullptr, [this](const std::vector<Paso>& pasos, const Condicion& c) {
        return ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error de base de datos: ", ESPERA_CONSULTA_MS, c);
    });

    ASSERT_EQ(abridor.abiertos.size(), 1u);
    const std::string reporte = abridor.abiertos[0];
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("Cierre actualizado y guardado en:\n" + reporte + "\nTotal: $1235801.75"));
    const PaginaLeida p = leer_pdf(reporte).paginas.at(0);
    EXPECT_EQ(renglon(p, 680), "• Efectivo: $ 1,234.50");
    EXPECT_EQ(renglon(p, 655), "• Tarjeta: $ 1,234,567.25");
    EXPECT_EQ(renglon(p, 590), "TOTAL GENERAL DEL DÍA: $ 1,235,801.75");
}

class CatalogoBajoComa : public BajoComa<VentanaAdmin> {
protected:
    void SetUp() override
    {
        BajoComa<VentanaAdmin>::SetUp();
        if (IsSkipped()) return;
        producto("Jugo", 2.5, categoria("Bebidas"));
        abrir();
    }
};

TEST_F(CatalogoBajoComa, ListaYDialogoDePrecioConPunto)
{
    pulsar_categoria("Bebidas");
    EXPECT_EQ(modelo()->index(0, ModeloProductos::ColPrecio).data().toString(), "$2.5");

    pulsar_fila(0);
    pulsar("💰 Modificar Precio");
    VentanaEmergente* p = popup("Modificar Precio");
    ASSERT_NE(p, nullptr);
    auto* campo = en<QLineEdit>(p, "entry_precio");
    EXPECT_EQ(campo->text(), "2.5");
    campo->clear();
    QTest::keyClicks(campo, "1234.75");
    dialogos.respuestas = {true};
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().texto, "¿Estás seguro que deseas modificar el precio de:\n\nJugo\n$2.5 → $1234.75?");
    EXPECT_EQ(real(sql("SELECT precio FROM productos").at(0).at(0)), 1234.75);
}

// The store's own conversions between REAL values and text. A text reads as
// strtod and strtoll read it in the C locale: its leading number, the
// nearest end of the range beyond it, 0 when there is none.
using ValoresBajoComa = BajoComa<::testing::Test>;

struct CasoTexto {
    const char* texto;
    double real;
    long long entero;
};

TEST_F(ValoresBajoComa, RealYTextoConPunto)
{
    EXPECT_EQ(texto(Valor{2.5}), "2.5");
    EXPECT_EQ(texto(Valor{1234567.25}), "1234567.25");
    EXPECT_EQ(texto(Valor{0.1}), "0.1");
    EXPECT_EQ(texto(Valor{1e20}), "1e+20");

    constexpr long long MAXIMO = std::numeric_limits<long long>::max();
    const CasoTexto casos[] = {
        {"2.5", 2.5, 2},
        {" -7.25 kg", -7.25, -7},
        {"1e3", 1000.0, 1},
        {"2,5", 2.0, 2},
        {"nada", 0.0, 0},
        {"+-5", 0.0, 0},
        {"1e999", HUGE_VAL, 1},
        {"-1e999", -HUGE_VAL, -1},
        {"1e-999", 0.0, 1},
        {"99999999999999999999", 1e20, MAXIMO},
        {"-9223372036854775808", -9223372036854775808.0, -MAXIMO - 1},
    };
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(real(Valor{std::string(c.texto)}), c.real) << c.texto;
        EXPECT_EQ(entero(Valor{std::string(c.texto)}), c.entero) << c.texto;
    }
}

}  // namespace
