// "🖨️ Impresoras": the kitchen's and the bar's printers go to this
// terminal's settings file, each category's destination to the database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/comun/configuracion.h"
#include "soporte/accesible.h"
#include "soporte/entorno.h"
#include "ui/impresion/impresoras.h"

namespace {

// The suite is instantiated below once per engine in MOTORES, so every test runs on each database
// engine.
class ImpresorasComandas : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        // When the base setup skips the test, returning early keeps the inserts from running.
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        // The three categories take ids 1, 2 and 3 in this order, the numbers the destino lookups
        // below pass.
        sql("INSERT INTO categorias (nombre) VALUES ('Bebidas'), ('Platos'), ('Postres')");
    }

    static QComboBox* destino(DialogoImpresoras& d, int categoria)
    {
        // Each category's combo is named after its id.
        return d.findChild<QComboBox*>("combo_destino_" + QString::number(categoria));
    }
};

INSTANTIATE_TEST_SUITE_P(Motores, ImpresorasComandas, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(ImpresorasComandas, GuardaLasImpresorasEnElArchivoYLosDestinosEnLaBase)
{
    {
        // The block destroys this dialog before the checks; the second dialog then shows what the
        // first one saved.
        DialogoImpresoras d(nullptr, entorno, "jefa");
        d.findChild<QLineEdit*>("entry_impresora_cocina")->setText("tcp:10.0.0.7:9100");
        d.findChild<QLineEdit*>("entry_impresora_barra")->setText("dispositivo:/dev/usb/lp1");
        ASSERT_NE(destino(d, 1), nullptr);
        EXPECT_EQ(destino(d, 1)->accessibleName(), "Destino de Bebidas");
        destino(d, 1)->setCurrentText("Barra");
        destino(d, 2)->setCurrentText("Cocina");
        d.findChild<QPushButton*>("btn_guardar_impresora")->click();
    }
    EXPECT_EQ(leer_ajuste(rutas.CONFIG_PATH, "impresora_cocina"), "tcp:10.0.0.7:9100");
    EXPECT_EQ(leer_ajuste(rutas.CONFIG_PATH, "impresora_barra"), "dispositivo:/dev/usb/lp1");
    // Postres (id 3) was left without a destination, so it has no row.
    EXPECT_EQ(sql("SELECT categoria_id, destino FROM destinos_categoria ORDER BY categoria_id"),
              (Filas{{1LL, std::string("Barra")}, {2LL, std::string("Cocina")}}));

    // Opened again it shows what was saved; "Ninguno" takes a destination away.
    DialogoImpresoras d(nullptr, entorno, "jefa");
    EXPECT_EQ(d.findChild<QLineEdit*>("entry_impresora_cocina")->text(), "tcp:10.0.0.7:9100");
    EXPECT_EQ(destino(d, 1)->currentText(), "Barra");
    EXPECT_EQ(destino(d, 3)->currentText(), "Ninguno");
    destino(d, 1)->setCurrentText("Ninguno");
    d.findChild<QPushButton*>("btn_guardar_impresora")->click();
    // Choosing "Ninguno" deletes the category's row rather than storing that text.
    EXPECT_EQ(sql("SELECT categoria_id, destino FROM destinos_categoria"), (Filas{{2LL, std::string("Cocina")}}));
}

TEST_P(ImpresorasComandas, UnaImpresoraMalEscritaNoGuardaNadaYNombraSuAjuste)
{
    DialogoImpresoras d(nullptr, entorno, "jefa");
    // A rejected printer value stops the whole save: no destination rows and no setting are
    // written, and the message names the key and the value typed.
    d.findChild<QLineEdit*>("entry_impresora_barra")->setText("lpt1");
    destino(d, 1)->setCurrentText("Barra");
    d.findChild<QPushButton*>("btn_guardar_impresora")->click();
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("El ajuste impresora_barra=lpt1 no es válido"))
        << dialogos.ultima().texto.toStdString();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM destinos_categoria"), Filas{{0LL}});
    EXPECT_EQ(leer_ajuste(rutas.CONFIG_PATH, "impresora_barra"), std::nullopt);
}

// Assistive technology hears each destination by its category, with the
// chosen destination as its value, and can open its list.
TEST_P(ImpresorasComandas, CadaDestinoSePublicaConSuCategoria)
{
    DialogoImpresoras d(nullptr, entorno, "jefa");
    // Index 2 holds "Barra", as the Value check below shows.
    destino(d, 3)->setCurrentIndex(2);
    QAccessibleInterface* i = interfaz(destino(d, 3));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::ComboBox);
    EXPECT_EQ(i->text(QAccessible::Name), "Destino de Postres");
    EXPECT_EQ(i->text(QAccessible::Value), "Barra");
    // A category with no stored destination shows "Ninguno".
    EXPECT_EQ(interfaz(destino(d, 1))->text(QAccessible::Value), "Ninguno");
    ASSERT_NE(i->actionInterface(), nullptr);
    EXPECT_TRUE(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

}  // namespace
