#pragma once
// What the order screen's tests share: a fixture that builds the window on
// a temporary base folder, and readers of what the window shows.

#include <memory>
#include <string>
#include <vector>

#include <QPushButton>
#include <QStringList>

#include "soporte/entorno.h"
#include "ui/usuario.h"

class VentanaUsuario : public BaseTemporal {
protected:
    explicit VentanaUsuario(Motor motor = Motor::Sqlite) : BaseTemporal(motor) {}

    // Builds and shows the window.
    UsuarioWindow& abrir();

    long long crear_categoria(const std::string& nombre);
    void crear_producto(const std::string& nombre, double precio, long long categoria = 1, long long ventas = 0);

    // Types into a field with real key presses and releases.
    void escribir(const char* campo, const QString& texto);

    template <class T>
    T* buscar(const char* nombre)
    {
        T* w = ventana->findChild<T*>(nombre);
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    std::unique_ptr<UsuarioWindow> ventana;
};

// Real key presses and releases, also for letters outside ASCII.
void escribir_en(QWidget* campo, const QString& texto);

// Product buttons in grid order (row by row), with their cells.
struct BotonEnRejilla {
    QPushButton* boton;
    int fila;
    int columna;
};
std::vector<BotonEnRejilla> botones_productos(UsuarioWindow& ventana);
QStringList textos_productos(UsuarioWindow& ventana);

// The texts of the rows of the order list, top to bottom.
QStringList filas_en_pantalla(UsuarioWindow& ventana);

// The row widgets of the order list, top to bottom.
std::vector<QWidget*> filas_pedido(UsuarioWindow& ventana);

// Names of order_items, in list order.
QStringList nombres_en_lista(const UsuarioWindow& ventana);
