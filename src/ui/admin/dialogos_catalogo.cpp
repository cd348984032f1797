// The catalogue operations of the administration window's sidebar: rename,
// reprice and delete the selected product; create a product; create, rename
// and delete a category.

#include <iostream>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dinero.h"
#include "core/eleccion_categoria.h"
#include "core/numero_decimal.h"
#include "ui/admin.h"
#include "ui/admin/validador_tecleo.h"
#include "ui/admin/ventana_emergente.h"
#include "ui/tema.h"

namespace {

// Ascending id, so the choices list the categories in id order.
const char* const SQL_CATEGORIAS = "SELECT id, nombre FROM categorias ORDER BY id";
// Products are matched by name, so every row with that name is changed. The parameters are the new
// name, then the old one.
const char* const SQL_RENOMBRAR_PRODUCTO = "UPDATE productos SET nombre = ? WHERE nombre = ?";
const char* const SQL_CAMBIAR_PRECIO = "UPDATE productos SET precio = ? WHERE nombre = ?";
const char* const SQL_BORRAR_PRODUCTO = "DELETE FROM productos WHERE nombre = ?";
const char* const SQL_NUEVA_CATEGORIA = "INSERT INTO categorias (nombre) VALUES (?)";
const char* const SQL_RENOMBRAR_CATEGORIA = "UPDATE categorias SET nombre = ? WHERE id = ?";
// LIMIT 1: one row is enough to know that the category still has products.
const char* const SQL_PRODUCTO_DE_CATEGORIA = "SELECT id FROM productos WHERE categoria_id = ? LIMIT 1";
// eliminar_categoria runs this in one transaction with SQL_BAJAR_SECUENCIA below. Example: if ids
// 1, 2 and 5 exist and 5 is deleted, the sequence drops from 5 to 2 and the next insert gets 3.
// With no category left, COALESCE gives 0 and the next insert gets 1.
const char* const SQL_BORRAR_CATEGORIA = "DELETE FROM categorias WHERE id = ?";
// After a deletion the next category takes the highest id left plus one.
const char* const SQL_BAJAR_SECUENCIA =
    "UPDATE sqlite_sequence SET seq = (SELECT COALESCE(MAX(id), 0) FROM categorias) WHERE name = ?";
// The parameters are the name, the price and the category id, in that order.
const char* const SQL_NUEVO_PRODUCTO = "INSERT INTO productos (nombre, precio, categoria_id) VALUES (?, ?, ?)";

constexpr int ANCHO_CAMPO = 250;

QString qtexto(const std::string& s) { return QString::fromStdString(s); }

// Prices appear as texto_dinero formats them, both in the price field and in the confirmation.
QString dinero(double monto) { return qtexto(texto_dinero(monto)); }

// A pop-up's contents, stacked from the top and centred as they are added.
class Armado {
public:
    // The layout is installed on the pop-up and owned by it. The Armado object itself can go once
    // the widgets are placed.
    explicit Armado(QWidget* ventana) : ventana_(ventana), capa_(new QVBoxLayout(ventana))
    {
        capa_->setAlignment(Qt::AlignTop);
    }

    // `arriba` and `abajo` are the spacing added above and below the label.
    QLabel* etiqueta(const QString& texto, int arriba = 0, int abajo = 0)
    {
        auto* e = new QLabel(texto, ventana_);
        e->setAlignment(Qt::AlignCenter);
        agregar(e, arriba, abajo);
        return e;
    }

    QLineEdit* campo(const QString& nombre, const QString& texto = {})
    {
        // `texto` prefills the field.
        auto* c = new QLineEdit(texto, ventana_);
        c->setObjectName(nombre);
        c->setFixedWidth(ANCHO_CAMPO);
        agregar(c);
        return c;
    }

    // Editable: a choice may also be typed by hand.
    QComboBox* eleccion(const QStringList& opciones)
    {
        auto* c = new QComboBox(ventana_);
        c->setObjectName("combo_categoria");
        c->setEditable(true);
        // NoInsert: typed text becomes the current text but is never added to the choices. Every
        // such combo gets the object name "combo_categoria".
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(opciones);
        c->setFixedWidth(ANCHO_CAMPO);
        agregar(c);
        return c;
    }

    QPushButton* boton(const QString& texto, const QString& nombre, int arriba = 10, int abajo = 0)
    {
        auto* b = new QPushButton(texto, ventana_);
        b->setObjectName(nombre);
        // Not auto-default. Each pop-up connects Enter to its handler itself.
        b->setAutoDefault(false);
        agregar(b, arriba, abajo);
        return b;
    }

private:
    void agregar(QWidget* w, int arriba = 0, int abajo = 0)
    {
        capa_->addSpacing(arriba);
        capa_->addWidget(w, 0, Qt::AlignHCenter);
        capa_->addSpacing(abajo);
    }

    QWidget* ventana_;
    QVBoxLayout* capa_;
};

}  // namespace

// True when a product is selected. Otherwise it warns over this window, and the catalogue
// operation stops.
bool AdminWindow::hay_seleccion()
{
    if (producto_seleccionado) return true;
    entorno_.dialogos.advertencia(this, "Atención", "Seleccione un producto primero.");
    return false;
}

QStringList AdminWindow::elecciones_categoria()
{
    QStringList opciones;
    // A failed read gives no rows, and so an empty list, which the callers treat as no categories.
    // Each choice joins id and name through texto_eleccion, and id_de_eleccion later reads the id
    // back out.
    for (const Fila& f : consultar(SQL_CATEGORIAS).filas)
        opciones << qtexto(texto_eleccion(entero(f.at(0)), texto(f.at(1))));
    return opciones;
}

void AdminWindow::modificar_nombre()
{
    if (!hay_seleccion()) return;
    // Copied, so the pop-up works on the product it opened for even if the selection changes while
    // it is open.
    const ProductoSeleccionado actual = *producto_seleccionado;
    VentanaEmergente* ventana = crear_popup("Modificar Nombre", 350, 220);
    QLineEdit* campo = nullptr;
    QPushButton* boton = nullptr;
    {
        // The braces end only the helper's life. The widgets and the layout stay with the pop-up.
        Armado armado(ventana);
        armado.etiqueta("Nuevo nombre para:\n" + qtexto(actual.nombre), 10, 10);
        campo = armado.campo("entry_nombre", qtexto(actual.nombre));
        boton = armado.boton("Actualizar Nombre", "btn_actualizar");
    }
    auto actualizar = [this, ventana, campo, actual] {
        const QString nuevo = campo->text().trimmed();
        // A blank name does nothing and shows no message.
        if (nuevo.isEmpty()) return;
        const QString pregunta = "¿Estás seguro que deseas modificar el nombre de:\n\n'" + qtexto(actual.nombre)
            + "' → '" + nuevo + "'?";
        if (!entorno_.dialogos.pregunta(ventana, "Confirmar cambio", pregunta)) return;
        // A failed update shows nothing: the views go back as after success.
        consultar(SQL_RENOMBRAR_PRODUCTO, {nuevo.toStdString(), actual.nombre});
        volver_categorias();
        ventana->close();
    };
    auto atendido = [this, ventana, actualizar] { atender(ventana, actualizar); };
    // The button and Enter in the field run the same handler through atender, so a thrown failure
    // becomes an error box over the pop-up. The pop-up is the connections' context, so they go
    // with it.
    connect(boton, &QPushButton::clicked, ventana, atendido);
    connect(campo, &QLineEdit::returnPressed, ventana, atendido);
}

void AdminWindow::modificar_precio()
{
    if (!hay_seleccion()) return;
    const ProductoSeleccionado actual = *producto_seleccionado;
    VentanaEmergente* ventana = crear_popup("Modificar Precio", 350, 220);
    QLineEdit* campo = nullptr;
    QPushButton* boton = nullptr;
    {
        Armado armado(ventana);
        armado.etiqueta("Nuevo precio para " + qtexto(actual.nombre) + ":", 10, 10);
        // Prefilled with the current price as texto_dinero shows it. ValidadorTecleo with
        // solo_numeros filters what may be typed.
        campo = armado.campo("entry_precio", dinero(actual.precio));
        campo->setValidator(new ValidadorTecleo(solo_numeros, campo));
        boton = armado.boton("Actualizar Precio", "btn_actualizar");
    }
    auto actualizar = [this, ventana, campo, actual] {
        // Unlike agregar_producto, no comma is turned into a point here before reading.
        const std::optional<double> nuevo = leer_numero_decimal(campo->text().toStdString());
        if (!nuevo) {
            entorno_.dialogos.error(ventana, "Error", "Ingrese un número válido.");
            return;
        }
        const QString pregunta = "¿Estás seguro que deseas modificar el precio de:\n\n" + qtexto(actual.nombre)
            + "\n$" + dinero(actual.precio) + " → $" + dinero(*nuevo) + "?";
        if (!entorno_.dialogos.pregunta(ventana, "Confirmar cambio", pregunta)) return;
        // The result is not checked: as with the name, the views go back either way.
        consultar(SQL_CAMBIAR_PRECIO, {*nuevo, actual.nombre});
        volver_categorias();
        ventana->close();
    };
    auto atendido = [this, ventana, actualizar] { atender(ventana, actualizar); };
    connect(boton, &QPushButton::clicked, ventana, atendido);
    connect(campo, &QLineEdit::returnPressed, ventana, atendido);
}

void AdminWindow::eliminar_producto()
{
    if (!hay_seleccion()) return;
    // Copied before the question. There is no pop-up: the question is asked over this window.
    const std::string nombre = producto_seleccionado->nombre;
    if (!entorno_.dialogos.pregunta(this, "Confirmar", "¿Eliminar '" + qtexto(nombre) + "'?")) return;
    consultar(SQL_BORRAR_PRODUCTO, {nombre});
    volver_categorias();
}

void AdminWindow::agregar_categoria()
{
    VentanaEmergente* ventana = crear_popup("Nueva Categoría", 350, 200);
    QLineEdit* campo = nullptr;
    QPushButton* boton = nullptr;
    {
        Armado armado(ventana);
        armado.etiqueta("Nombre de la categoría:", 15, 15);
        campo = armado.campo("entry_nombre");
        boton = armado.boton("Guardar", "btn_guardar");
    }
    auto guardar = [this, ventana, campo] {
        const QString nombre = campo->text().trimmed();
        // A blank name does nothing and shows no message.
        if (nombre.isEmpty()) return;
        // Names are unique, so a failed insert means the name is taken.
        if (!consultar(SQL_NUEVA_CATEGORIA, {nombre.toStdString()}).ok) {
            entorno_.dialogos.error(ventana, "Error", "La categoría ya existe.");
            return;
        }
        // Only the category list is reloaded before the pop-up closes.
        cargar_categorias();
        ventana->close();
    };
    auto atendido = [this, ventana, guardar] { atender(ventana, guardar); };
    connect(boton, &QPushButton::clicked, ventana, atendido);
    connect(campo, &QLineEdit::returnPressed, ventana, atendido);
}

void AdminWindow::modificar_categoria()
{
    const QStringList opciones = elecciones_categoria();
    // With no categories, or after a failed read, it warns and opens no pop-up.
    if (opciones.isEmpty()) {
        entorno_.dialogos.advertencia(this, "Atención", "No hay categorías creadas.");
        return;
    }
    VentanaEmergente* ventana = crear_popup("Modificar Categoría", 350, 250);
    QComboBox* eleccion = nullptr;
    QLineEdit* campo = nullptr;
    QPushButton* boton = nullptr;
    {
        Armado armado(ventana);
        armado.etiqueta("Seleccione categoría a modificar:");
        eleccion = armado.eleccion(opciones);
        armado.etiqueta("Nuevo nombre:");
        campo = armado.campo("entry_nombre");
        boton = armado.boton("Actualizar", "btn_actualizar");
    }
    auto actualizar = [this, ventana, eleccion, campo] {
        // The combo is editable, so this text may be typed rather than chosen. id_de_eleccion
        // takes the id from whatever it holds.
        const QString elegida = eleccion->currentText().trimmed();
        const QString nombre = campo->text().trimmed();
        if (elegida.isEmpty() || nombre.isEmpty()) {
            entorno_.dialogos.advertencia(ventana, "Atención",
                                          "Debe seleccionar una categoría e ingresar un nuevo nombre.");
            return;
        }
        const std::string id = id_de_eleccion(elegida.toStdString());
        // Any failed update is reported as a name already taken.
        if (!consultar(SQL_RENOMBRAR_CATEGORIA, {nombre.toStdString(), id}).ok) {
            entorno_.dialogos.error(ventana, "Error", "Ya existe otra categoría con ese nombre.");
            return;
        }
        // Reloaded before the success message, so the view behind the message is already current.
        cargar_categorias();
        entorno_.dialogos.informacion(ventana, "Éxito", "Categoría modificada correctamente.");
        ventana->close();
    };
    auto atendido = [this, ventana, actualizar] { atender(ventana, actualizar); };
    connect(boton, &QPushButton::clicked, ventana, atendido);
    connect(campo, &QLineEdit::returnPressed, ventana, atendido);
}

void AdminWindow::eliminar_categoria()
{
    // No early warning for an empty list here. The pop-up opens anyway, and an empty choice is
    // refused when Eliminar is pressed.
    const QStringList opciones = elecciones_categoria();
    VentanaEmergente* ventana = crear_popup("Eliminar Categoría", 350, 220);
    QComboBox* eleccion = nullptr;
    QPushButton* boton = nullptr;
    {
        Armado armado(ventana);
        armado.etiqueta("Seleccione categoría a borrar:");
        eleccion = armado.eleccion(opciones);
        boton = armado.boton("Eliminar", "btn_eliminar");
        colorear_boton(boton, "#c0392b", COLOR_ACENTO_HOVER);
    }
    // Prints the detail to standard output and shows the user only a general message.
    auto fallo = [this, ventana](const std::string& error) {
        std::cout << "ERROR: " << error << std::endl;
        entorno_.dialogos.error(ventana, "Error", "Ocurrió un problema al eliminar.");
    };
    auto confirmar = [this, ventana, eleccion, fallo] {
        const QString elegida = eleccion->currentText().trimmed();
        if (elegida.isEmpty()) {
            entorno_.dialogos.advertencia(ventana, "Atención", "Seleccione una categoría.");
            return;
        }
        // partir_eleccion gives the id and name back, or nothing when the text does not split.
        // Text typed by hand can fail here.
        const std::optional<EleccionPartida> partes = partir_eleccion(elegida.toStdString());
        if (!partes) {
            fallo("la categoría elegida no tiene la forma \"{id} | {nombre}\": " + elegida.toStdString());
            return;
        }
        const QString categoria = qtexto(partes->nombre);
        // An ErrorBD thrown by any step inside is routed to fallo, the same as a failed result.
        try {
            // Checked before asking, so a category with products is refused without a question.
            const Resultado vinculados = consultar(SQL_PRODUCTO_DE_CATEGORIA, {partes->id});
            if (!vinculados.ok) {
                fallo(vinculados.error);
                return;
            }
            if (!vinculados.filas.empty()) {
                entorno_.dialogos.error(ventana, "Error",
                                        "No se puede eliminar '" + categoria + "': tiene productos vinculados.");
                return;
            }
            if (!entorno_.dialogos.pregunta(ventana, "Confirmar eliminación",
                                            "¿Desea eliminar por completo la categoría:\n\n'" + categoria + "'?"))
                return;
            // The deletion and the lowered sequence land together or not at all.
            const Resultado borrado = ejecutar_en_transaccion(
                entorno_.rutas.DB_PATH,
                {{SQL_BORRAR_CATEGORIA, {partes->id}}, {SQL_BAJAR_SECUENCIA, {std::string("categorias")}}},
                "Error de base de datos: ");
            if (!borrado.ok) {
                fallo(borrado.error);
                return;
            }
        } catch (const ErrorBD& e) {
            fallo(e.what());
            return;
        }
        // Reached only when the deletion and the sequence update both succeeded.
        cargar_categorias();
        entorno_.dialogos.informacion(ventana, "Éxito", "Categoría '" + categoria + "' eliminada correctamente.");
        ventana->close();
    };
    // Only the button's click is connected here.
    connect(boton, &QPushButton::clicked, ventana, [this, ventana, confirmar] { atender(ventana, confirmar); });
}

void AdminWindow::agregar_producto()
{
    const QStringList opciones = elecciones_categoria();
    if (opciones.isEmpty()) {
        entorno_.dialogos.advertencia(this, "Atención", "Cree una categoría primero.");
        return;
    }
    VentanaEmergente* ventana = crear_popup("Nuevo Producto", 350, 400);
    QLineEdit* campo_nombre = nullptr;
    QLineEdit* campo_precio = nullptr;
    QComboBox* eleccion = nullptr;
    QPushButton* boton = nullptr;
    {
        Armado armado(ventana);
        armado.etiqueta("Nombre:", 5, 5);
        campo_nombre = armado.campo("entry_nombre");
        armado.etiqueta("Precio:", 5, 5);
        campo_precio = armado.campo("entry_precio");
        // Here a comma may stand for the decimal point: 2,5 is 2.5.
        auto solo_numeros = [](const QString& texto) { return ::solo_numeros(QString(texto).replace(',', '.')); };
        campo_precio->setValidator(new ValidadorTecleo(solo_numeros, campo_precio));
        armado.etiqueta("Categoría:", 5, 5);
        eleccion = armado.eleccion(opciones);
        boton = armado.boton("Guardar Producto", "btn_guardar", 25, 25);
    }
    campo_nombre->setFocus();
    auto guardar = [this, ventana, campo_nombre, campo_precio, eleccion] {
        const QString nombre = campo_nombre->text().trimmed();
        // The same replacement is made before reading, so the price read matches what the
        // validator let through.
        const QString precio_texto = campo_precio->text().trimmed().replace(',', '.');
        const QString elegida = eleccion->currentText().trimmed();
        const std::optional<double> precio = leer_numero_decimal(precio_texto.toStdString());
        // Checks run in this order and only the first failure is reported. With both name and
        // price blank, the message is "Ingrese un nombre.".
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
            entorno_.dialogos.error(ventana, "Error", falta);
            return;
        }
        std::string error;
        try {
            const Resultado r = consultar(SQL_NUEVO_PRODUCTO,
                                          {nombre.toStdString(), *precio, id_de_eleccion(elegida.toStdString())});
            if (r.ok) {
                entorno_.dialogos.informacion(ventana, "Éxito", "Producto '" + nombre + "' agregado correctamente.");
                volver_categorias();
                ventana->close();
                return;
            }
            error = r.error;
        } catch (const ErrorBD& e) {
            error = e.what();
        }
        // A failed result and a thrown ErrorBD both end here. The detail is printed, the user sees
        // a general message, and the pop-up stays open.
        std::cout << "ERROR REAL: " << error << std::endl;
        entorno_.dialogos.error(ventana, "Error", "No se pudo guardar el producto.");
    };
    connect(boton, &QPushButton::clicked, ventana, [this, ventana, guardar] { atender(ventana, guardar); });
    // Enter, as the pop-up's intro signal, runs the same handler. The fields' returnPressed is not
    // connected here.
    connect(ventana, &VentanaEmergente::intro, ventana, [this, ventana, guardar] { atender(ventana, guardar); });
}
