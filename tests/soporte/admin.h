#pragma once
// A shown administration window on a fresh test database, with helpers that
// find and drive its widgets and pop-ups.

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "soporte/entorno.h"
#include "ui/admin.h"
#include "ui/catalogo/lista_productos.h"
#include "ui/comun/ventana_emergente.h"

// Opens "⚙️ Más opciones" and clicks the menu entry with this text; false
// when the menu has no such entry.
bool elegir_opcion(AdminWindow& ventana, const QString& texto);

class VentanaAdmin : public BaseTemporal {
protected:
    explicit VentanaAdmin(Motor motor = Motor::Sqlite) : BaseTemporal(motor) {}

    // Builds and shows the window; tests fill the database first when the
    // category grid must show it.
    AdminWindow& abrir();
    void TearDown() override;

    long long categoria(const std::string& nombre);
    void producto(const std::string& nombre, double precio, long long categoria_id);

    QPushButton* boton(const QString& texto);
    void pulsar(const QString& texto_boton);
    void pulsar(QPushButton* b);
    // Types into the search field, one key press and release per character.
    void buscar(const QString& texto);

    bool en_rejilla() const;
    bool en_lista() const;
    QStringList rejilla() const;
    void pulsar_categoria(const QString& nombre);
    ListaProductos* lista() const;
    ModeloProductos* modelo() const;
    std::vector<std::string> nombres_lista() const;
    void pulsar_fila(int fila);
    bool volver_visible() const;

    // The open pop-up with this title, after its pending show events.
    VentanaEmergente* popup(const QString& titulo);
    template <class T>
    T* en(VentanaEmergente* p, const char* nombre)
    {
        T* w = p->findChild<T*>(nombre);
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    std::unique_ptr<AdminWindow> ventana;
};
