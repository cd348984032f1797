/*
 * Drives the admin window's catalog dialogs with clicks and key presses, and checks both what they
 * show and what ends up in the database. The Catalogo fixture seeds two categories and four
 * products and opens the window. It offers helpers to pick a row, open a pop-up by its sidebar
 * button and read tables back in id order. Many tests open a pop-up, fill its fields, press a
 * button or Return, then compare the last message box, the stored rows and whether the pop-up is
 * still open. Answers to confirmation boxes are queued in dialogos.respuestas before the action
 * that asks. Two parameterized suites cover what the price fields accept as typed or pasted text,
 * and which id a new category gets after a deletion.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "soporte/accesible.h"
#include "soporte/admin.h"
#include "soporte/texto_visible.h"

namespace {

using Nombres = std::vector<std::string>;

// Fixture with a fixed catalog, so tests can name rows by position. In id order the products are
// Agua (Bebidas), Jugo, Flan and Agua (Postres), the last two under category 2.
class Catalogo : public VentanaAdmin {
protected:
    // Bebidas (1) with Agua 5.0 and Jugo 2.5; Postres (2) with Flan and a
    // second Agua.
    void SetUp() override
    {
        // The returned ids are kept in bebidas and postres so products can be filed under them;
        // the window opens only after all rows exist.
        bebidas = categoria("Bebidas");
        postres = categoria("Postres");
        producto("Agua", 5, bebidas);
        producto("Jugo", 2.5, bebidas);
        producto("Flan", 3, postres);
        producto("Agua", 5, postres);
        abrir();
    }

    // Clicks the category, then the row at that index of its list. In Bebidas, row 0 is Agua and
    // row 1 is Jugo; in Postres, row 1 is the second Agua.
    void seleccionar(const QString& categoria_nombre, int fila)
    {
        pulsar_categoria(categoria_nombre);
        pulsar_fila(fila);
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. Callers still assert on the returned pointer before using it.
    VentanaEmergente* abrir_dialogo(const QString& boton_sidebar, const QString& titulo)
    {
        pulsar(boton_sidebar);
        VentanaEmergente* p = popup(titulo);
        EXPECT_NE(p, nullptr) << titulo.toStdString();
        return p;
    }

    // Clears the field, then types one key at a time, so the field's input check sees every
    // intermediate text, as with a user typing.
    void escribir(QLineEdit* campo, const QString& texto)
    {
        campo->clear();
        QTest::keyClicks(campo, texto);
    }

    // Ordered by id, so index 0 to 3 match the insertion order in SetUp and new products come
    // last.
    Filas productos() { return sql("SELECT nombre, precio, categoria_id FROM productos ORDER BY id"); }

    std::vector<std::string> nombres_categorias()
    {
        std::vector<std::string> nombres;
        for (const Fila& f : sql("SELECT nombre FROM categorias ORDER BY id")) nombres.push_back(texto(f[0]));
        return nombres;
    }

    // Replaces the database folder with a plain file: the file can no longer
    // be opened at all.
    void romper_base()
    {
        // Once the folder is gone, a regular file is written at the same path, so later opens of
        // the database fail rather than creating a fresh one.
        std::filesystem::remove_all(rutas.DB_DIR);
        std::ofstream(rutas.DB_DIR) << "x";
    }

    // Category ids returned by categoria(); 1 and 2 with the seeding order above.
    long long bebidas = 0;
    long long postres = 0;
};

// Every input field must be found by the label beside it, and every button by its text. Each
// pop-up is checked against the exact list of field names, in order.
TEST_F(Catalogo, CamposNombradosPorSuRotuloYBotonesPorSuTexto)
{
    // A name with "&" reads as it shows, not as a shortcut mark.
    categoria("Té & Café");
    ventana->cargar_categorias();
    // With no pop-up open, the search box is the only named field in the main window.
    EXPECT_EQ(nombres_de_campos(ventana.get()), QStringList{"🔎 Buscar producto por nombre..."});
    EXPECT_TRUE(botones_mal_nombrados(ventana.get()).isEmpty())
        << botones_mal_nombrados(ventana.get()).join("; ").toStdString();

    // Selects Jugo, so the two product dialogs open instead of warning, and their labels carry
    // that name.
    seleccionar("Bebidas", 1);
    struct Caso {
        QString boton, titulo;
        QStringList campos;
    };
    const Caso casos[] = {
        {"➕ Nueva Categoría", "Nueva Categoría", {"Nombre de la categoría:"}},
        {"✏️ Modificar Categoría", "Modificar Categoría", {"Seleccione categoría a modificar:", "Nuevo nombre:"}},
        {"🗑️ Eliminar Categoría", "Eliminar Categoría", {"Seleccione categoría a borrar:"}},
        {"➕ Nuevo Producto", "Nuevo Producto", {"Nombre:", "Precio:", "Categoría:"}},
        {"✏️ Modificar Nombre", "Modificar Nombre", {"Nuevo nombre para:\nJugo"}},
        {"💰 Modificar Precio", "Modificar Precio", {"Nuevo precio para Jugo:"}},
    };
    for (const Caso& c : casos) {
        VentanaEmergente* p = abrir_dialogo(c.boton, c.titulo);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(nombres_de_campos(p), c.campos) << c.titulo.toStdString();
        EXPECT_TRUE(botones_mal_nombrados(p).isEmpty()) << c.titulo.toStdString();
        p->close();
    }
}

// Each product action with no selection shows exactly one warning box. The check after the loop
// confirms no pop-up was created by any of them.
TEST_F(Catalogo, OperacionesDeProductoSinSeleccionAvisan)
{
    for (const char* b : {"✏️ Modificar Nombre", "💰 Modificar Precio", "🗑️ Eliminar Producto"}) {
        dialogos.cajas.clear();
        pulsar(QString::fromUtf8(b));
        ASSERT_EQ(dialogos.cajas.size(), 1u) << b;
        EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
        EXPECT_EQ(dialogos.ultima().titulo, "Atención");
        EXPECT_EQ(dialogos.ultima().texto, "Seleccione un producto primero.");
    }
    EXPECT_EQ(ventana->findChildren<VentanaEmergente*>().size(), 0);
}

// The product dialogs with the selection holding each name.
struct DialogoDeProducto {
    const char* boton;
    const char* titulo;
    QString (*etiqueta)(const QString& nombre);
};
const DialogoDeProducto DIALOGOS_DE_PRODUCTO[] = {
    {"✏️ Modificar Nombre", "Modificar Nombre", [](const QString& n) { return "Nuevo nombre para:\n" + n; }},
    {"💰 Modificar Precio", "Modificar Precio", [](const QString& n) { return "Nuevo precio para " + n + ":"; }},
};

TEST_F(Catalogo, DialogosMuestranElNombreComoEsta)
{
    for (const QString& nombre : NOMBRES_ENGANOSOS)
        for (const DialogoDeProducto& d : DIALOGOS_DE_PRODUCTO) {
            SCOPED_TRACE(nombre.toStdString() + " en " + d.titulo);
            // Sets the selection directly instead of clicking a row, so names that no list row
            // holds can still reach the dialogs; the price 2.5 is arbitrary.
            ventana->producto_seleccionado = AdminWindow::ProductoSeleccionado{nombre.toStdString(), 2.5};
            VentanaEmergente* p = abrir_dialogo(QString::fromUtf8(d.boton), QString::fromUtf8(d.titulo));
            ASSERT_NE(p, nullptr);
            // Compares the text as rendered, so the label's text must not alter the name on
            // screen.
            EXPECT_EQ(texto_visible(p->findChild<QLabel*>()), d.etiqueta(nombre));
            p->close();
        }
}

// A name far wider than the pop-up wraps inside it: the pop-up keeps its
// size and every field and button stays within it.
TEST_F(Catalogo, NombreLargoSeAjustaDentroDelDialogo)
{
    // Two 400-character names: one with no break point at all, and one with spaces. "Jamón y queso
    // " is 14 characters, times 29 is 406, cut to 400.
    const QString una_palabra = QString("W").repeated(400);
    const QString frase = QString("Jamón y queso ").repeated(29).left(400);
    // Lets pending layout events run first, so sizes and geometries are final. Then every visible
    // direct child must lie inside the pop-up, which must keep its fixed size; the pop-up is
    // closed afterwards.
    auto dentro = [](VentanaEmergente* p, const QSize& tamano) {
        QApplication::processEvents();
        EXPECT_EQ(p->size(), tamano);
        for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) {
                EXPECT_TRUE(p->rect().contains(w->geometry()))
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
        p->close();
    };
    for (const QString& nombre : {una_palabra, frase}) {
        SCOPED_TRACE(nombre.left(20).toStdString());
        ventana->producto_seleccionado = AdminWindow::ProductoSeleccionado{nombre.toStdString(), 2.5};
        for (const DialogoDeProducto& d : DIALOGOS_DE_PRODUCTO) {
            VentanaEmergente* p = abrir_dialogo(QString::fromUtf8(d.boton), QString::fromUtf8(d.titulo));
            ASSERT_NE(p, nullptr);
            auto* etiqueta = p->findChild<QLabel*>();
            EXPECT_EQ(etiqueta->text(), d.etiqueta(nombre));
            // Taller than two text lines means the label wrapped the name onto three or more.
            EXPECT_GT(etiqueta->height(), 2 * etiqueta->fontMetrics().height());
            dentro(p, {350, 220});
        }
        // A category with the long name makes it show up in the category combo boxes of the next
        // dialogs. The new-category dialog gets the name typed into its field instead.
        categoria(nombre.toStdString());
        dentro(abrir_dialogo("✏️ Modificar Categoría", "Modificar Categoría"), {350, 250});
        dentro(abrir_dialogo("🗑️ Eliminar Categoría", "Eliminar Categoría"), {350, 220});
        VentanaEmergente* nueva = abrir_dialogo("➕ Nueva Categoría", "Nueva Categoría");
        en<QLineEdit>(nueva, "entry_nombre")->setText(nombre);
        dentro(nueva, {350, 200});
    }
}

TEST_F(Catalogo, ModificarNombreCambiaTodosLosProductosDeEseNombre)
{
    // Selects the Bebidas Agua; the Postres product shares the name.
    seleccionar("Bebidas", 0);
    VentanaEmergente* p = abrir_dialogo("✏️ Modificar Nombre", "Modificar Nombre");
    EXPECT_EQ(p->size(), QSize(350, 220));
    auto* campo = en<QLineEdit>(p, "entry_nombre");
    EXPECT_EQ(campo->text(), "Agua");
    EXPECT_NE(p->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(p->findChild<QLabel*>()->text(), "Nuevo nombre para:\nAgua");

    // A name that is blank after trimming is ignored without any message box and without closing
    // the pop-up.
    escribir(campo, "   ");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_TRUE(dialogos.cajas.empty());

    escribir(campo, " Agua mineral ");
    // Declining the confirmation leaves the pop-up open and the database untouched. The text shows
    // the new name trimmed.
    dialogos.respuestas = {false};
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(dialogos.ultima().titulo, "Confirmar cambio");
    EXPECT_EQ(dialogos.ultima().texto, "¿Estás seguro que deseas modificar el nombre de:\n\n'Agua' → 'Agua mineral'?");
    EXPECT_EQ(popup("Modificar Nombre"), p);
    EXPECT_EQ(texto(productos()[0][0]), "Agua");

    dialogos.respuestas = {true};
    QTest::keyClick(campo, Qt::Key_Return);
    // The first box is the declined confirmation and the second the accepted one. A third would
    // mean a second prompt, or a success message after saving.
    EXPECT_EQ(dialogos.cajas.size(), 2u) << "Return must ask once";
    const Filas filas = productos();
    EXPECT_EQ(texto(filas[0][0]), "Agua mineral");
    // Row 3 is the Postres Agua: every product with the old name is renamed, whatever its
    // category.
    EXPECT_EQ(texto(filas[3][0]), "Agua mineral");
    EXPECT_EQ(texto(filas[1][0]), "Jugo");
    EXPECT_EQ(popup("Modificar Nombre"), nullptr);
    EXPECT_TRUE(en_rejilla());
    EXPECT_FALSE(ventana->producto_seleccionado);
}

TEST_F(Catalogo, ModificarNombreAlMismoNombrePreguntaIgual)
{
    // Leaving the prefilled name unchanged still asks for confirmation and closes the pop-up once
    // accepted.
    seleccionar("Bebidas", 1);
    VentanaEmergente* p = abrir_dialogo("✏️ Modificar Nombre", "Modificar Nombre");
    dialogos.respuestas = {true};
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().texto, "¿Estás seguro que deseas modificar el nombre de:\n\n'Jugo' → 'Jugo'?");
    EXPECT_EQ(popup("Modificar Nombre"), nullptr);
}

TEST_F(Catalogo, ModificarPrecioCambiaTodosLosProductosDeEseNombre)
{
    seleccionar("Postres", 1);
    VentanaEmergente* p = abrir_dialogo("💰 Modificar Precio", "Modificar Precio");
    auto* campo = en<QLineEdit>(p, "entry_precio");
    // The field starts with the stored price written as "5.0".
    EXPECT_EQ(campo->text(), "5.0");
    EXPECT_EQ(p->findChild<QLabel*>()->text(), "Nuevo precio para Agua:");

    // An empty price reports an error box instead of saving.
    campo->clear();
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "Ingrese un número válido.");

    escribir(campo, "7.25");
    dialogos.respuestas = {true};
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(dialogos.ultima().titulo, "Confirmar cambio");
    EXPECT_EQ(dialogos.ultima().texto, "¿Estás seguro que deseas modificar el precio de:\n\nAgua\n$5.0 → $7.25?");
    const Filas filas = productos();
    // Rows 0 and 3 are both named Agua and both get the new price; Jugo in row 1 keeps 2.5.
    EXPECT_EQ(real(filas[0][1]), 7.25);
    EXPECT_EQ(real(filas[3][1]), 7.25);
    EXPECT_EQ(real(filas[1][1]), 2.5);
    EXPECT_EQ(popup("Modificar Precio"), nullptr);
    EXPECT_TRUE(en_rejilla());
}

TEST_F(Catalogo, PrecioQueDesbordaNoSeGuarda)
{
    seleccionar("Bebidas", 1);
    VentanaEmergente* p = abrir_dialogo("💰 Modificar Precio", "Modificar Precio");
    auto* campo = en<QLineEdit>(p, "entry_precio");
    campo->clear();
    campo->insert("1e999");
    // The field takes the text, so the refusal below comes from the check at save time, not from
    // the input check. The value does not fit in a double.
    EXPECT_EQ(campo->text(), "1e999");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().texto, "Ingrese un número válido.");
    EXPECT_EQ(real(productos()[1][1]), 2.5);
    EXPECT_EQ(popup("Modificar Precio"), p);
}

// One input and the text each price field must end up holding, for the Modificar Precio and the
// Nuevo Producto dialogs.
struct CasoTecleo {
    const char* entrada;
    bool pegada;  // pasted whole instead of typed key by key
    const char* en_modificar_precio;
    const char* en_nuevo_producto;
};

class TecleoPrecio : public Catalogo, public ::testing::WithParamInterface<CasoTecleo> {
protected:
    // Types or pastes the parameter's input into an emptied field and returns what the field kept.
    QString resultado(QLineEdit* campo)
    {
        campo->clear();
        const QString entrada = QString::fromUtf8(GetParam().entrada);
        if (GetParam().pegada)
            campo->insert(entrada);
        else
            QTest::keyClicks(campo, entrada);
        return campo->text();
    }
};

// An edit whose resulting text is neither empty nor a decimal number is
// refused and the field keeps its former text.
TEST_P(TecleoPrecio, AceptaSoloTextoVacioONumeroDecimal)
{
    seleccionar("Bebidas", 0);
    VentanaEmergente* p = abrir_dialogo("💰 Modificar Precio", "Modificar Precio");
    // The same input goes to both dialogs, since they can differ, as the "2,5" cases show.
    EXPECT_EQ(resultado(en<QLineEdit>(p, "entry_precio")), QString::fromUtf8(GetParam().en_modificar_precio));
    p->close();
    p = abrir_dialogo("➕ Nuevo Producto", "Nuevo Producto");
    EXPECT_EQ(resultado(en<QLineEdit>(p, "entry_precio")), QString::fromUtf8(GetParam().en_nuevo_producto));
}

// Typed key by key, each keystroke that would leave a non-number is dropped. For example, "1e5"
// types "1", then "1e" is refused, then "15" is accepted. ".5" gives "5" because "." alone is
// refused. Pasted text is judged whole, so "1e5" stays. The Nuevo Producto field also takes a
// comma ("2,5"), while Modificar Precio does not.
INSTANTIATE_TEST_SUITE_P(Casos, TecleoPrecio,
                         ::testing::Values(CasoTecleo{".", false, "", ""}, CasoTecleo{"-", false, "", ""},
                                           CasoTecleo{"+", false, "", ""}, CasoTecleo{"5.", false, "5.", "5."},
                                           CasoTecleo{".5", false, "5", "5"}, CasoTecleo{"0", false, "0", "0"},
                                           CasoTecleo{"2,5", false, "25", "2,5"}, CasoTecleo{"1e5", false, "15", "15"},
                                           CasoTecleo{"abc", false, "", ""}, CasoTecleo{"-3", true, "-3", "-3"},
                                           CasoTecleo{"1e5", true, "1e5", "1e5"}, CasoTecleo{"2,5", true, "", "2,5"},
                                           CasoTecleo{"inf", true, "", ""}, CasoTecleo{"nan", true, "", ""},
                                           CasoTecleo{"1_000", true, "", ""}, CasoTecleo{"1,000.5", true, "", ""},
                                           CasoTecleo{" 7 ", true, " 7 ", " 7 "}, CasoTecleo{"\xd9\xa3", true, "", ""},
                                           CasoTecleo{"1e999", true, "1e999", "1e999"}));

// The empty string counts as acceptable, a decimal point does, a comma does not, and neither does
// a lone space.
TEST(SoloNumeros, VacioONumeroDecimalSinComa)
{
    EXPECT_TRUE(solo_numeros(""));
    EXPECT_TRUE(solo_numeros("-0.5"));
    EXPECT_FALSE(solo_numeros("0,5"));
    EXPECT_FALSE(solo_numeros(" "));
}

// Neither zero nor a negative price is refused; with the confirmation accepted, Jugo's stored
// price equals the parsed text.
TEST_F(Catalogo, PrecioCeroONegativoSeGuarda)
{
    for (const char* precio : {"0", "-1.5"}) {
        seleccionar("Bebidas", 1);
        VentanaEmergente* p = abrir_dialogo("💰 Modificar Precio", "Modificar Precio");
        auto* campo = en<QLineEdit>(p, "entry_precio");
        campo->clear();
        campo->insert(precio);
        dialogos.respuestas = {true};
        pulsar(en<QPushButton>(p, "btn_actualizar"));
        EXPECT_EQ(real(productos()[1][1]), std::stod(precio));
    }
}

// Agua is selected in Bebidas, then a search leaves only Jugo in the list. Deleting must still
// target the earlier selection.
TEST_F(Catalogo, EliminarProductoSeleccionadoAntesDeUnaBusqueda)
{
    seleccionar("Bebidas", 0);
    buscar("jugo");
    ASSERT_EQ(nombres_lista(), Nombres{"Jugo"});
    dialogos.respuestas = {false};
    pulsar("🗑️ Eliminar Producto");
    EXPECT_EQ(dialogos.ultima().titulo, "Confirmar");
    EXPECT_EQ(dialogos.ultima().texto, "¿Eliminar 'Agua'?");
    // Declining keeps all four rows and the list view.
    EXPECT_EQ(productos().size(), 4u);
    EXPECT_TRUE(en_lista());

    dialogos.respuestas = {true};
    pulsar("🗑️ Eliminar Producto");
    const Filas filas = productos();
    // Accepting removes both products named Agua, leaving Jugo and Flan in id order.
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(texto(filas[0][0]), "Jugo");
    EXPECT_EQ(texto(filas[1][0]), "Flan");
    EXPECT_TRUE(en_rejilla());
    EXPECT_FALSE(ventana->producto_seleccionado);
}

TEST_F(Catalogo, NuevaCategoriaYNombreRepetido)
{
    VentanaEmergente* p = abrir_dialogo("➕ Nueva Categoría", "Nueva Categoría");
    EXPECT_EQ(p->size(), QSize(350, 200));
    auto* campo = en<QLineEdit>(p, "entry_nombre");
    escribir(campo, "Bebidas");
    // The duplicate insert fails in the database; the printed error goes to the output, and the
    // user sees a friendlier message.
    const std::string salida = salida_de([&] { QTest::keyClick(campo, Qt::Key_Return); });
    EXPECT_NE(salida.find("Error de base de datos: "), std::string::npos);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "La categoría ya existe.");
    EXPECT_EQ(popup("Nueva Categoría"), p);

    // Letter case counts: "bebidas" is another category.
    escribir(campo, "  bebidas ");
    dialogos.cajas.clear();
    pulsar(en<QPushButton>(p, "btn_guardar"));
    // The name is stored trimmed with no message box; being added last by id, it appears third
    // both in the table and in the category grid.
    EXPECT_TRUE(dialogos.cajas.empty());
    EXPECT_EQ(nombres_categorias(), (Nombres{"Bebidas", "Postres", "bebidas"}));
    EXPECT_EQ(rejilla(), (QStringList{"Bebidas", "Postres", "bebidas"}));
    EXPECT_EQ(popup("Nueva Categoría"), nullptr);
}

TEST_F(Catalogo, ModificarCategoriaRenombraORechazaElNombreRepetido)
{
    VentanaEmergente* p = abrir_dialogo("✏️ Modificar Categoría", "Modificar Categoría");
    EXPECT_EQ(p->size(), QSize(350, 250));
    auto* eleccion = en<QComboBox>(p, "combo_categoria");
    EXPECT_TRUE(eleccion->isEditable());
    ASSERT_EQ(eleccion->count(), 2);
    // Entries read "id | name".
    EXPECT_EQ(eleccion->itemText(0), "1 | Bebidas");
    EXPECT_EQ(eleccion->itemText(1), "2 | Postres");
    auto* campo = en<QLineEdit>(p, "entry_nombre");

    // Return in the name field submits; with no new name it reports that both inputs are needed.
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(dialogos.ultima().texto, "Debe seleccionar una categoría e ingresar un nuevo nombre.");

    // Index 1 is Postres; renaming it to Bebidas clashes with the other category and the pop-up
    // stays open.
    eleccion->setCurrentIndex(1);
    escribir(campo, "Bebidas");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "Ya existe otra categoría con ese nombre.");
    EXPECT_EQ(popup("Modificar Categoría"), p);

    escribir(campo, "Dulces");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().titulo, "Éxito");
    EXPECT_EQ(dialogos.ultima().texto, "Categoría modificada correctamente.");
    EXPECT_EQ(nombres_categorias(), (Nombres{"Bebidas", "Dulces"}));
    EXPECT_EQ(rejilla(), (QStringList{"Bebidas", "Dulces"}));
    EXPECT_EQ(popup("Modificar Categoría"), nullptr);
}

TEST_F(Catalogo, ModificarCategoriaASuPropioNombreYEleccionEscritaAMano)
{
    VentanaEmergente* p = abrir_dialogo("✏️ Modificar Categoría", "Modificar Categoría");
    // The combo starts on Bebidas, so this renames it to its own name, which is accepted.
    escribir(en<QLineEdit>(p, "entry_nombre"), "Bebidas");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().texto, "Categoría modificada correctamente.");

    // A typed choice that names no category changes nothing but still succeeds.
    p = abrir_dialogo("✏️ Modificar Categoría", "Modificar Categoría");
    // No category has id 99, and the stored names are unchanged afterwards.
    en<QComboBox>(p, "combo_categoria")->setEditText("99");
    escribir(en<QLineEdit>(p, "entry_nombre"), "Fantasma");
    pulsar(en<QPushButton>(p, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().texto, "Categoría modificada correctamente.");
    EXPECT_EQ(nombres_categorias(), (Nombres{"Bebidas", "Postres"}));
}

TEST_F(Catalogo, EliminarCategoriaConProductosSeRechaza)
{
    VentanaEmergente* p = abrir_dialogo("🗑️ Eliminar Categoría", "Eliminar Categoría");
    EXPECT_EQ(p->size(), QSize(350, 220));
    // Postres holds Flan and an Agua, so deleting it is refused and the pop-up stays open.
    en<QComboBox>(p, "combo_categoria")->setCurrentIndex(1);
    pulsar(en<QPushButton>(p, "btn_eliminar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().texto, "No se puede eliminar 'Postres': tiene productos vinculados.");
    EXPECT_EQ(nombres_categorias(), (Nombres{"Bebidas", "Postres"}));
    EXPECT_EQ(popup("Eliminar Categoría"), p);

    // Return does nothing in this dialog.
    dialogos.cajas.clear();
    QTest::keyClick(en<QComboBox>(p, "combo_categoria"), Qt::Key_Return);
    EXPECT_TRUE(dialogos.cajas.empty());
}

struct CasoSecuencia {
    // Which of the ids 1, 2 and 3 gets deleted, and the id the next new category must get.
    long long borrada;
    long long id_siguiente;
};

class SecuenciaCategorias : public VentanaAdmin, public ::testing::WithParamInterface<CasoSecuencia> {};

// With 1, 2 and 3: deleting the highest id hands it out again; deleting
// another leaves the sequence as it was.
TEST_P(SecuenciaCategorias, BorrarBajaLaSecuenciaAlMayorIdQueQueda)
{
    for (const char* n : {"Uno", "Dos", "Tres"}) categoria(n);
    abrir();
    pulsar("🗑️ Eliminar Categoría");
    VentanaEmergente* p = popup("Eliminar Categoría");
    ASSERT_NE(p, nullptr);
    auto* eleccion = en<QComboBox>(p, "combo_categoria");
    // Items are in id order, so id 3 is index 2.
    eleccion->setCurrentIndex(static_cast<int>(GetParam().borrada - 1));
    // Takes the text after the first separator, for example "3 | Tres" gives "Tres".
    const QString nombre = eleccion->currentText().section(" | ", 1);
    dialogos.respuestas = {true};
    pulsar(en<QPushButton>(p, "btn_eliminar"));
    // The first box is the confirmation and the last is the success message.
    EXPECT_EQ(dialogos.cajas.at(0).titulo, "Confirmar eliminación");
    EXPECT_EQ(dialogos.cajas.at(0).texto, "¿Desea eliminar por completo la categoría:\n\n'" + nombre + "'?");
    EXPECT_EQ(dialogos.ultima().titulo, "Éxito");
    EXPECT_EQ(dialogos.ultima().texto, "Categoría '" + nombre + "' eliminada correctamente.");
    EXPECT_FALSE(rejilla().contains(nombre));
    EXPECT_EQ(popup("Eliminar Categoría"), nullptr);

    // In case {3, 3}, removing 3 leaves 1 and 2, so 3 is reused. In case {2, 4}, 3 remains, so the
    // next id is 4.
    EXPECT_EQ(categoria("Nueva"), GetParam().id_siguiente);
}

INSTANTIATE_TEST_SUITE_P(Casos, SecuenciaCategorias, ::testing::Values(CasoSecuencia{3, 3}, CasoSecuencia{2, 4}));

// Uses the bare fixture, so no category exists and the combo starts empty.
TEST_F(VentanaAdmin, EliminarCategoriaSinCategoriasAbreVacio)
{
    abrir();
    pulsar("🗑️ Eliminar Categoría");
    VentanaEmergente* p = popup("Eliminar Categoría");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(en<QComboBox>(p, "combo_categoria")->currentText(), "");
    pulsar(en<QPushButton>(p, "btn_eliminar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
    EXPECT_EQ(dialogos.ultima().texto, "Seleccione una categoría.");
}

TEST_F(Catalogo, EliminarCategoriaConBarraEnElNombreOEscritaAMano)
{
    categoria("A | B");
    VentanaEmergente* p = abrir_dialogo("🗑️ Eliminar Categoría", "Eliminar Categoría");
    auto* eleccion = en<QComboBox>(p, "combo_categoria");
    // Index 2 is the third category, whose own name holds the separator, giving two " | " in the
    // item text.
    eleccion->setCurrentIndex(2);
    ASSERT_EQ(eleccion->currentText(), "3 | A | B");
    std::string salida = salida_de([&] { pulsar(en<QPushButton>(p, "btn_eliminar")); });
    // The output must start with "ERROR: "; all three categories remain.
    EXPECT_EQ(salida.rfind("ERROR: ", 0), 0u) << salida;
    EXPECT_EQ(dialogos.ultima().texto, "Ocurrió un problema al eliminar.");
    EXPECT_EQ(nombres_categorias().size(), 3u);

    // A typed choice of the two-part form that names no category: success.
    eleccion->setEditText("99 | Nadie");
    dialogos.respuestas = {true};
    pulsar(en<QPushButton>(p, "btn_eliminar"));
    EXPECT_EQ(dialogos.ultima().texto, "Categoría 'Nadie' eliminada correctamente.");
    EXPECT_EQ(nombres_categorias().size(), 3u);
}

TEST_F(Catalogo, NuevoProductoValidaEnOrdenYGuardaConComaDecimal)
{
    VentanaEmergente* p = abrir_dialogo("➕ Nuevo Producto", "Nuevo Producto");
    // The new-product pop-up is taller than the others and starts with focus in the name field.
    EXPECT_EQ(p->size(), QSize(350, 400));
    auto* nombre = en<QLineEdit>(p, "entry_nombre");
    auto* precio = en<QLineEdit>(p, "entry_precio");
    auto* eleccion = en<QComboBox>(p, "combo_categoria");
    auto* guardar = en<QPushButton>(p, "btn_guardar");
    EXPECT_EQ(p->focusWidget(), nombre);

    struct Paso {
        QString nombre, precio, eleccion, mensaje;
    };
    // Each step leaves exactly one field invalid and expects that field's message. "1e999" gets
    // past the input check but is refused as non-numeric when saving.
    for (const Paso& paso :
         {Paso{" ", "2", "1 | Bebidas", "Ingrese un nombre."}, Paso{"Té", "", "1 | Bebidas", "Ingrese un precio."},
          Paso{"Té", "2", " ", "Seleccione una categoría."},
          Paso{"Té", "1e999", "1 | Bebidas", "El precio debe ser numérico."}}) {
        nombre->setText(paso.nombre);
        precio->setText(paso.precio);
        eleccion->setEditText(paso.eleccion);
        pulsar(guardar);
        EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
        EXPECT_EQ(dialogos.ultima().titulo, "Error");
        EXPECT_EQ(dialogos.ultima().texto, paso.mensaje);
    }
    EXPECT_EQ(productos().size(), 4u);

    // A product is selected in the main window while the pop-up is open; saving must clear that
    // selection.
    seleccionar("Bebidas", 0);
    nombre->setText(" Té ");
    escribir(precio, "2,5");
    // Index 1 is Postres, so the new row gets categoria_id 2. Its name is stored trimmed and "2,5"
    // as 2.5.
    eleccion->setCurrentIndex(1);
    // Return anywhere in the dialog saves.
    QTest::keyClick(eleccion, Qt::Key_Return);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Informacion);
    EXPECT_EQ(dialogos.ultima().texto, "Producto 'Té' agregado correctamente.");
    const Filas filas = productos();
    ASSERT_EQ(filas.size(), 5u);
    EXPECT_EQ(texto(filas[4][0]), "Té");
    EXPECT_EQ(real(filas[4][1]), 2.5);
    EXPECT_EQ(filas[4][2], Valor(2LL));
    EXPECT_EQ(popup("Nuevo Producto"), nullptr);
    EXPECT_TRUE(en_rejilla());
    EXPECT_FALSE(ventana->producto_seleccionado);
}

TEST_F(Catalogo, NuevoProductoConEleccionEscritaQueNoNombraCategoria)
{
    VentanaEmergente* p = abrir_dialogo("➕ Nuevo Producto", "Nuevo Producto");
    en<QLineEdit>(p, "entry_nombre")->setText("Perdido");
    en<QLineEdit>(p, "entry_precio")->setText("1");
    // A typed category id that no category has is still saved as given. The product then does not
    // turn up in a search.
    en<QComboBox>(p, "combo_categoria")->setEditText("77");
    pulsar(en<QPushButton>(p, "btn_guardar"));
    EXPECT_EQ(dialogos.ultima().texto, "Producto 'Perdido' agregado correctamente.");
    EXPECT_EQ(productos().back()[2], Valor(77LL));
    buscar("Perdido");
    EXPECT_TRUE(nombres_lista().empty());
}

TEST_F(Catalogo, NuevoProductoQueNoSePuedeGuardar)
{
    // The trigger aborts every insert with its own message, which must reach the output after
    // "ERROR REAL: ".
    sql("CREATE TRIGGER sin_altas BEFORE INSERT ON productos BEGIN SELECT RAISE(ABORT, 'altas cerradas'); END");
    VentanaEmergente* p = abrir_dialogo("➕ Nuevo Producto", "Nuevo Producto");
    en<QLineEdit>(p, "entry_nombre")->setText("Té");
    en<QLineEdit>(p, "entry_precio")->setText("2");
    const std::string salida = salida_de([&] { pulsar(en<QPushButton>(p, "btn_guardar")); });
    EXPECT_NE(salida.find("ERROR REAL: altas cerradas\n"), std::string::npos) << salida;
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo guardar el producto.");
    EXPECT_EQ(popup("Nuevo Producto"), p);
}

// With no categories, both dialogs that choose one show a message instead of opening.
TEST_F(VentanaAdmin, SinCategoriasNoSeAbrenLosDialogosQueLasEligen)
{
    abrir();
    pulsar("✏️ Modificar Categoría");
    EXPECT_EQ(dialogos.ultima().texto, "No hay categorías creadas.");
    pulsar("➕ Nuevo Producto");
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
    EXPECT_EQ(dialogos.ultima().texto, "Cree una categoría primero.");
    EXPECT_EQ(ventana->findChildren<VentanaEmergente*>().size(), 0);
}

TEST_F(Catalogo, BaseQueNoSePuedeAbrirDejaElDialogoAbiertoYNadaEscrito)
{
    seleccionar("Bebidas", 0);
    VentanaEmergente* nombre = abrir_dialogo("✏️ Modificar Nombre", "Modificar Nombre");
    VentanaEmergente* nuevo = abrir_dialogo("➕ Nuevo Producto", "Nuevo Producto");
    VentanaEmergente* borrar = abrir_dialogo("🗑️ Eliminar Categoría", "Eliminar Categoría");
    // Breaks the database only after the three pop-ups are open, so each save hits the failed
    // open.
    romper_base();

    dialogos.respuestas = {true};
    pulsar(en<QPushButton>(nombre, "btn_actualizar"));
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
    EXPECT_EQ(popup("Modificar Nombre"), nombre);
    // The failed rename keeps both the pop-up and the product selection.
    EXPECT_TRUE(ventana->producto_seleccionado);

    en<QLineEdit>(nuevo, "entry_nombre")->setText("Té");
    en<QLineEdit>(nuevo, "entry_precio")->setText("2");
    std::string salida = salida_de([&] { pulsar(en<QPushButton>(nuevo, "btn_guardar")); });
    EXPECT_EQ(salida.rfind("ERROR REAL: ", 0), 0u) << salida;
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo guardar el producto.");
    EXPECT_EQ(popup("Nuevo Producto"), nuevo);

    salida = salida_de([&] { pulsar(en<QPushButton>(borrar, "btn_eliminar")); });
    EXPECT_EQ(salida.rfind("ERROR: ", 0), 0u) << salida;
    EXPECT_EQ(dialogos.ultima().texto, "Ocurrió un problema al eliminar.");
    EXPECT_EQ(popup("Eliminar Categoría"), borrar);

    // The search keeps the view it had.
    nombre->close();
    nuevo->close();
    borrar->close();
    // The search also reports the failed open, and the window stays in the list view with its back
    // control visible.
    buscar("a");
    EXPECT_TRUE(dialogos.ultima().texto.startsWith("No se pudo abrir la base de datos:\n"));
    EXPECT_TRUE(en_lista());
    EXPECT_TRUE(volver_visible());
}

}  // namespace
