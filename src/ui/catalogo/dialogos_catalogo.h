#pragma once
// The catalogue operations of the administration window's sidebar: rename,
// reprice and delete the selected product; create a product; create, rename
// and delete a category. Each opens its pop-up, or asks, over the window;
// every statement goes through the window's query routine.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "store/consulta.h"
#include "ui/entorno.h"

class QWidget;
class VentanaEmergente;

// Keystroke check of the "Modificar Precio" field: true when the text is
// empty or a decimal number (a comma is not one).
bool solo_numeros(const QString& texto);

// The product picked in the window's list.
struct ProductoSeleccionado {
    std::string nombre;
    double precio = 0.0;
};

// What the operations need of the administration window.
struct ManejosCatalogo {
    QWidget* ventana;
    Dialogos& dialogos;
    Consulta consultar;
    ConsultaJuntas consultar_juntas;
    // The window's pop-up maker: a modal pop-up of its own, shown at once.
    std::function<VentanaEmergente*(const QString& titulo, int ancho, int alto)> crear_popup;
    // After a product changed: back to the category grid. After a category
    // changed: the grid read anew.
    std::function<void()> volver_categorias;
    std::function<void()> cargar_categorias;
    // The database the routines run on.
    std::string db_path;
};

class DialogosCatalogo {
public:
    explicit DialogosCatalogo(ManejosCatalogo manejos);

    // On the selected product; without one they show "Seleccione un
    // producto primero." and do nothing else.
    void modificar_nombre(const std::optional<ProductoSeleccionado>& seleccion);
    void modificar_precio(const std::optional<ProductoSeleccionado>& seleccion);
    void eliminar_producto(const std::optional<ProductoSeleccionado>& seleccion);

    void agregar_categoria();
    void modificar_categoria();
    void eliminar_categoria();
    void agregar_producto();

private:
    bool hay_seleccion(const std::optional<ProductoSeleccionado>& seleccion);
    // Every category as its choice text, by ascending id; none on a failed read.
    QStringList elecciones_categoria();
    // Runs a pop-up's work; a failure becomes an error box over the pop-up
    // instead of leaving the handler.
    void atender(QWidget* padre, const std::function<void()>& trabajo);

    ManejosCatalogo manejos_;
};
