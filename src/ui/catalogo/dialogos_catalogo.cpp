/*
 * Builds the catalogue's pop-ups for renaming, repricing and deleting a product, and for adding,
 * renaming and deleting a category. They all work through the callbacks and query functions in
 * manejos_. Each pop-up is laid out by Armado, and its button runs a lambda through atender, which
 * hands any failure to atrapar_errores. Pressing Enter in the field clicks that button. After a
 * change the pop-up reloads the views with volver_categorias or cargar_categorias and then closes.
 * The product pop-ups copy the selected product first, because the list behind them can change
 * while they are open.
 */
#include "ui/catalogo/dialogos_catalogo.h"

#include <iostream>
#include <stdexcept>
#include <utility>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/catalogo/eleccion_categoria.h"
#include "core/comun/dinero.h"
#include "core/comun/numero_decimal.h"
#include "store/catalogo/catalogo_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/etiqueta_ajustada.h"
#include "ui/comun/tema.h"
#include "ui/comun/validador_tecleo.h"
#include "ui/comun/ventana_emergente.h"

namespace {

constexpr int ANCHO_CAMPO = 250;
constexpr int RENGLONES_ETIQUETA = 4;

QString qtexto(const std::string& s) { return QString::fromStdString(s); }

// Formats an amount held as a double, such as a price, through texto_dinero.
QString dinero(double monto) { return qtexto(texto_dinero(monto)); }

// The deletion of a category stops at its first failure, whatever it is.
EleccionPartida partir_para_borrar(const std::string& eleccion)
{
    // partir_eleccion gives nothing when the text lacks the "{id} | {nombre}" form, which can
    // happen with a name typed by hand into the editable combo box. The runtime_error thrown here
    // is caught by eliminar_categoria's own catch.
    std::optional<EleccionPartida> partes = partir_eleccion(eleccion);
    if (!partes) throw std::runtime_error("la categoría elegida no tiene la forma \"{id} | {nombre}\": " + eleccion);
    return *std::move(partes);
}

// A pop-up's contents, stacked from the top and centred as they are added.
class Armado {
public:
    // The stretch below the contents keeps them at the top; each element
    // takes the height it needs at the pop-up's width.
    explicit Armado(QWidget* ventana) : ventana_(ventana), capa_(new QVBoxLayout(ventana)) { capa_->addStretch(); }

    // arriba and abajo are extra space in pixels above and below the label.
    QLabel* etiqueta(const QString& texto, int arriba = 0, int abajo = 0)
    {
        auto* e = new EtiquetaAjustada(texto, ventana_);
        e->setAlignment(Qt::AlignCenter);
        // A long name wraps and, past a few lines, ends in "…": the pop-up
        // keeps its size, with its field and button in view.
        e->limitar_renglones(RENGLONES_ETIQUETA);
        agregar(e, arriba, abajo);
        return e;
    }

    // A field named, for assistive technology, by its caption.
    QLineEdit* campo(const QLabel* rotulo, const QString& nombre, const QString& texto = {})
    {
        // Each field gets an object name, such as "entry_nombre", and a fixed width shared by
        // every field.
        auto* c = new QLineEdit(texto, ventana_);
        c->setObjectName(nombre);
        c->setAccessibleName(rotulo->text());
        c->setFixedWidth(ANCHO_CAMPO);
        agregar(c);
        return c;
    }

    // Editable: a choice may also be typed by hand. Its text field carries
    // the caption too: on Linux a combo box reads out its value as its name.
    QComboBox* eleccion(const QLabel* rotulo, const QStringList& opciones)
    {
        // Every category combo box has this same object name, whichever pop-up it is in.
        auto* c = new QComboBox(ventana_);
        c->setObjectName("combo_categoria");
        c->setEditable(true);
        // Text typed by hand is not added to the list, but currentText still returns it. This is
        // how a typed choice reaches the handlers.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setAccessibleName(rotulo->text());
        c->lineEdit()->setAccessibleName(rotulo->text());
        c->addItems(opciones);
        c->setFixedWidth(ANCHO_CAMPO);
        agregar(c);
        return c;
    }

    // Buttons get 10 pixels above them by default, which separates them from the field.
    QPushButton* boton(const QString& texto, const QString& nombre, int arriba = 10, int abajo = 0)
    {
        QPushButton* b = boton_emergente(texto, nombre, ventana_);
        agregar(b, arriba, abajo);
        return b;
    }

private:
    // The stretch is always the last item, so each element goes just before it as a spacing, the
    // widget and another spacing. For example, a fresh layout holds only the stretch, so count is
    // 1 and debajo is 0. The items then fill positions 0 to 2, and the stretch moves to 3, which
    // becomes debajo on the next call.
    void agregar(QWidget* w, int arriba = 0, int abajo = 0)
    {
        const int debajo = capa_->count() - 1;
        capa_->insertSpacing(debajo, arriba);
        capa_->insertWidget(debajo + 1, w, 0, Qt::AlignHCenter);
        capa_->insertSpacing(debajo + 2, abajo);
    }

    QWidget* ventana_;
    QVBoxLayout* capa_;
};

}  // namespace

// Empty text is accepted so the field can be cleared while typing. Any other text must be a whole
// decimal number.
bool solo_numeros(const QString& texto) { return texto.isEmpty() || es_numero_decimal(texto.toStdString()); }

DialogosCatalogo::DialogosCatalogo(ManejosCatalogo manejos) : manejos_(std::move(manejos)) {}

// The warning is shown over the main window, since no pop-up exists yet.
bool DialogosCatalogo::hay_seleccion(const std::optional<ProductoSeleccionado>& seleccion)
{
    if (seleccion) return true;
    manejos_.dialogos.advertencia(manejos_.ventana, "Atención", "Seleccione un producto primero.");
    return false;
}

void DialogosCatalogo::atender(QWidget* padre, const std::function<void()>& trabajo)
{
    atrapar_errores(manejos_.dialogos, padre, trabajo);
}

// Reads the categories again on each call, so every pop-up lists the current ones. Each entry is
// built by texto_eleccion from the id and the name.
QStringList DialogosCatalogo::elecciones_categoria()
{
    QStringList opciones;
    for (const Categoria& c : leer_categorias(manejos_.consultar)) opciones << qtexto(texto_eleccion(c.id, c.nombre));
    return opciones;
}

void DialogosCatalogo::modificar_nombre(const std::optional<ProductoSeleccionado>& seleccion)
{
    if (!hay_seleccion(seleccion)) return;
    // A copy: the list behind the pop-up may select another product meanwhile.
    const ProductoSeleccionado actual = *seleccion;  // NOLINT(performance-unnecessary-copy-initialization)
    VentanaEmergente* ventana = manejos_.crear_popup("Modificar Nombre", 350, 220);
    Armado armado(ventana);
    QLabel* rotulo = armado.etiqueta("Nuevo nombre para:\n" + qtexto(actual.nombre), 10, 10);
    QLineEdit* campo = armado.campo(rotulo, "entry_nombre", qtexto(actual.nombre));
    QPushButton* boton = armado.boton("Actualizar Nombre", "btn_actualizar");
    auto actualizar = [this, ventana, campo, actual] {
        const QString nuevo = campo->text().trimmed();
        // A blank name does nothing and shows no message.
        if (nuevo.isEmpty()) return;
        const QString pregunta =
            "¿Estás seguro que deseas modificar el nombre de:\n\n'" + qtexto(actual.nombre) + "' → '" + nuevo + "'?";
        // Answering no leaves the pop-up open so the name can be changed.
        if (!manejos_.dialogos.pregunta(ventana, "Confirmar cambio", pregunta)) return;
        // A failed update shows nothing: the views go back as after success.
        renombrar_producto(manejos_.consultar, actual.nombre, nuevo.toStdString());
        manejos_.volver_categorias();
        ventana->close();
    };
    QObject::connect(boton, &QPushButton::clicked, ventana,
                     [this, ventana, actualizar] { atender(ventana, actualizar); });
    // Enter in the field acts like clicking the button, so it runs the same guarded update.
    QObject::connect(campo, &QLineEdit::returnPressed, boton, &QPushButton::click);
}

void DialogosCatalogo::modificar_precio(const std::optional<ProductoSeleccionado>& seleccion)
{
    if (!hay_seleccion(seleccion)) return;
    // A copy: the list behind the pop-up may select another product meanwhile.
    const ProductoSeleccionado actual = *seleccion;  // NOLINT(performance-unnecessary-copy-initialization)
    VentanaEmergente* ventana = manejos_.crear_popup("Modificar Precio", 350, 220);
    Armado armado(ventana);
    QLabel* rotulo = armado.etiqueta("Nuevo precio para " + qtexto(actual.nombre) + ":", 10, 10);
    QLineEdit* campo = armado.campo(rotulo, "entry_precio", dinero(actual.precio));
    // The validator rejects any keystroke that would leave something other than a number. Unlike
    // the new-product field, no comma is accepted here.
    campo->setValidator(new ValidadorTecleo(solo_numeros, campo));
    QPushButton* boton = armado.boton("Actualizar Precio", "btn_actualizar");
    auto actualizar = [this, ventana, campo, actual] {
        // An empty field passes the validator but yields nothing here, so it is reported as not a
        // valid number.
        const std::optional<double> nuevo = leer_numero_decimal(campo->text().toStdString());
        if (!nuevo) {
            manejos_.dialogos.error(ventana, "Error", "Ingrese un número válido.");
            return;
        }
        const QString pregunta = "¿Estás seguro que deseas modificar el precio de:\n\n" + qtexto(actual.nombre) + "\n$"
                                 + dinero(actual.precio) + " → $" + dinero(*nuevo) + "?";
        if (!manejos_.dialogos.pregunta(ventana, "Confirmar cambio", pregunta)) return;
        // The product is identified by its name as it was when the pop-up opened.
        cambiar_precio(manejos_.consultar, actual.nombre, *nuevo);
        manejos_.volver_categorias();
        ventana->close();
    };
    QObject::connect(boton, &QPushButton::clicked, ventana,
                     [this, ventana, actualizar] { atender(ventana, actualizar); });
    QObject::connect(campo, &QLineEdit::returnPressed, boton, &QPushButton::click);
}

// Asks for confirmation over the main window, with no pop-up. It is not run through atender, so a
// failure of borrar_producto goes on to the caller.
void DialogosCatalogo::eliminar_producto(const std::optional<ProductoSeleccionado>& seleccion)
{
    if (!hay_seleccion(seleccion)) return;
    const std::string nombre = seleccion->nombre;
    if (!manejos_.dialogos.pregunta(manejos_.ventana, "Confirmar", "¿Eliminar '" + qtexto(nombre) + "'?")) return;
    borrar_producto(manejos_.consultar, nombre);
    manejos_.volver_categorias();
}

void DialogosCatalogo::agregar_categoria()
{
    VentanaEmergente* ventana = manejos_.crear_popup("Nueva Categoría", 350, 200);
    Armado armado(ventana);
    QLabel* rotulo = armado.etiqueta("Nombre de la categoría:", 15, 15);
    QLineEdit* campo = armado.campo(rotulo, "entry_nombre");
    QPushButton* boton = armado.boton("Guardar", "btn_guardar");
    auto guardar = [this, ventana, campo] {
        const QString nombre = campo->text().trimmed();
        // A blank name does nothing and shows no message.
        if (nombre.isEmpty()) return;
        // Names are unique, so a failed insert means the name is taken.
        if (!nueva_categoria(manejos_.consultar, nombre.toStdString()).ok) {
            manejos_.dialogos.error(ventana, "Error", "La categoría ya existe.");
            return;
        }
        // Reloads the category list before closing, so the new category shows at once.
        manejos_.cargar_categorias();
        ventana->close();
    };
    QObject::connect(boton, &QPushButton::clicked, ventana, [this, ventana, guardar] { atender(ventana, guardar); });
    QObject::connect(campo, &QLineEdit::returnPressed, boton, &QPushButton::click);
}

void DialogosCatalogo::modificar_categoria()
{
    const QStringList opciones = elecciones_categoria();
    // With no categories there is nothing to rename, so no pop-up opens.
    if (opciones.isEmpty()) {
        manejos_.dialogos.advertencia(manejos_.ventana, "Atención", "No hay categorías creadas.");
        return;
    }
    VentanaEmergente* ventana = manejos_.crear_popup("Modificar Categoría", 350, 250);
    Armado armado(ventana);
    // The label is created inside the call, before the combo box, so it sits above it.
    QComboBox* eleccion = armado.eleccion(armado.etiqueta("Seleccione categoría a modificar:"), opciones);
    QLineEdit* campo = armado.campo(armado.etiqueta("Nuevo nombre:"), "entry_nombre");
    QPushButton* boton = armado.boton("Actualizar", "btn_actualizar");
    auto actualizar = [this, ventana, eleccion, campo] {
        const QString elegida = eleccion->currentText().trimmed();
        const QString nombre = campo->text().trimmed();
        if (elegida.isEmpty() || nombre.isEmpty()) {
            manejos_.dialogos.advertencia(ventana, "Atención",
                                          "Debe seleccionar una categoría e ingresar un nuevo nombre.");
            return;
        }
        // The id is taken from the chosen text. The rename works by id, so the old name in the
        // text does not need to match.
        const std::string id = id_de_eleccion(elegida.toStdString());
        // A failed rename is reported as a name already in use.
        if (!renombrar_categoria(manejos_.consultar, id, nombre.toStdString()).ok) {
            manejos_.dialogos.error(ventana, "Error", "Ya existe otra categoría con ese nombre.");
            return;
        }
        manejos_.cargar_categorias();
        manejos_.dialogos.informacion(ventana, "Éxito", "Categoría modificada correctamente.");
        ventana->close();
    };
    QObject::connect(boton, &QPushButton::clicked, ventana,
                     [this, ventana, actualizar] { atender(ventana, actualizar); });
    QObject::connect(campo, &QLineEdit::returnPressed, boton, &QPushButton::click);
}

void DialogosCatalogo::eliminar_categoria()
{
    const QStringList opciones = elecciones_categoria();
    // No check for an empty list is made here: with no categories the pop-up still opens, and
    // pressing the button gives the warning below.
    VentanaEmergente* ventana = manejos_.crear_popup("Eliminar Categoría", 350, 220);
    Armado armado(ventana);
    QComboBox* eleccion = armado.eleccion(armado.etiqueta("Seleccione categoría a borrar:"), opciones);
    QPushButton* boton = armado.boton("Eliminar", "btn_eliminar");
    colorear_boton(boton, "#c0392b", COLOR_ACENTO_HOVER);
    auto confirmar = [this, ventana, eleccion] {
        const QString elegida = eleccion->currentText().trimmed();
        if (elegida.isEmpty()) {
            manejos_.dialogos.advertencia(ventana, "Atención", "Seleccione una categoría.");
            return;
        }
        QString categoria;
        // Only runtime_error is caught here, including a choice without an id. The detail goes to
        // standard output, and the user sees a general message.
        try {
            const EleccionPartida partes = partir_para_borrar(elegida.toStdString());
            categoria = qtexto(partes.nombre);
            // A category that still has products is refused before the user is asked anything.
            if (categoria_con_productos(manejos_.consultar, partes.id)) {
                manejos_.dialogos.error(ventana, "Error",
                                        "No se puede eliminar '" + categoria + "': tiene productos vinculados.");
                return;
            }
            if (!manejos_.dialogos.pregunta(ventana, "Confirmar eliminación",
                                            "¿Desea eliminar por completo la categoría:\n\n'" + categoria + "'?"))
                return;
            // The deletion and the lowered sequence land together or not at all.
            exigir(borrar_categoria(manejos_.consultar_juntas, manejos_.db_path, partes.id));
        } catch (const std::runtime_error& e) {
            std::cout << "ERROR: " << e.what() << std::endl;
            manejos_.dialogos.error(ventana, "Error", "Ocurrió un problema al eliminar.");
            return;
        }
        // Reached only after the deletion succeeded. The category name saved above is used in the
        // message.
        manejos_.cargar_categorias();
        manejos_.dialogos.informacion(ventana, "Éxito", "Categoría '" + categoria + "' eliminada correctamente.");
        ventana->close();
    };
    QObject::connect(boton, &QPushButton::clicked, ventana,
                     [this, ventana, confirmar] { atender(ventana, confirmar); });
}

void DialogosCatalogo::agregar_producto()
{
    const QStringList opciones = elecciones_categoria();
    if (opciones.isEmpty()) {
        manejos_.dialogos.advertencia(manejos_.ventana, "Atención", "Cree una categoría primero.");
        return;
    }
    VentanaEmergente* ventana = manejos_.crear_popup("Nuevo Producto", 350, 400);
    Armado armado(ventana);
    QLineEdit* campo_nombre = armado.campo(armado.etiqueta("Nombre:", 5, 5), "entry_nombre");
    QLineEdit* campo_precio = armado.campo(armado.etiqueta("Precio:", 5, 5), "entry_precio");
    // Here a comma may stand for the decimal point: 2,5 is 2.5.
    auto solo_numeros = [](const QString& texto) { return ::solo_numeros(QString(texto).replace(',', '.')); };
    // This validator accepts a comma, unlike the price field in modificar_precio.
    campo_precio->setValidator(new ValidadorTecleo(solo_numeros, campo_precio));
    QComboBox* eleccion = armado.eleccion(armado.etiqueta("Categoría:", 5, 5), opciones);
    QPushButton* boton = armado.boton("Guardar Producto", "btn_guardar", 25, 25);
    // Focus starts in the name field, the first of the three.
    campo_nombre->setFocus();
    auto guardar = [this, ventana, campo_nombre, campo_precio, eleccion] {
        const QString nombre = campo_nombre->text().trimmed();
        // The comma is replaced before parsing as well, so "2,5" is read as 2.5.
        const QString precio_texto = campo_precio->text().trimmed().replace(',', '.');
        const QString elegida = eleccion->currentText().trimmed();
        const std::optional<double> precio = leer_numero_decimal(precio_texto.toStdString());
        // Only the first problem found is reported, in order. For example, a blank name and a
        // blank price report only the name.
        QString falta;
        if (nombre.isEmpty())
            falta = "Ingrese un nombre.";
        else if (precio_texto.isEmpty())
            falta = "Ingrese un precio.";
        else if (elegida.isEmpty())
            falta = "Seleccione una categoría.";
        else if (!precio)
            falta = "El precio debe ser numérico.";
        if (!falta.isEmpty()) {
            manejos_.dialogos.error(ventana, "Error", falta);
            return;
        }
        // A result that is not ok and an ErrorBD both end in the same general message, with the
        // detail printed to standard output. Any other exception goes to atender.
        std::string error;
        try {
            const Resultado r = nuevo_producto(manejos_.consultar, nombre.toStdString(), *precio,
                                               id_de_eleccion(elegida.toStdString()));
            if (r.ok) {
                manejos_.dialogos.informacion(ventana, "Éxito", "Producto '" + nombre + "' agregado correctamente.");
                manejos_.volver_categorias();
                ventana->close();
                return;
            }
            error = r.error;
        } catch (const ErrorBD& e) {
            error = e.what();
        }
        std::cout << "ERROR REAL: " << error << std::endl;
        manejos_.dialogos.error(ventana, "Error", "No se pudo guardar el producto.");
    };
    QObject::connect(boton, &QPushButton::clicked, ventana, [this, ventana, guardar] { atender(ventana, guardar); });
    // The pop-up has several fields, so its intro signal clicks the button rather than one field's
    // returnPressed.
    QObject::connect(ventana, &VentanaEmergente::intro, boton, &QPushButton::click);
}
