#pragma once
// "🖨️ Impresoras": this terminal's receipt, kitchen and bar printer
// settings, the test slip, the drawer opened by hand, and each category's
// comanda destination, which every terminal shares.

#include <string>
#include <vector>

#include "store/impresion/comandas_datos.h"

#include <QDialog>

#include "ui/entorno.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;

class DialogoImpresoras : public QDialog {
    Q_OBJECT

public:
    DialogoImpresoras(QWidget* padre, Entorno& entorno, std::string cuenta);

    // What the form says; throws std::runtime_error for a wrong destination.
    AjustesImpresora ajustes() const;

    void guardar();
    void probar();
    void abrir_cajon();

private:
    void mostrar(const AjustesImpresora& ajustes);
    QWidget* construir_destinos();
    // The destinations as the form shows them.
    std::vector<DestinoCategoria> destinos() const;

    Entorno& entorno_;
    const std::string cuenta_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* destino_ = nullptr;
    QLineEdit* cocina_ = nullptr;
    QLineEdit* barra_ = nullptr;
    QComboBox* columnas_ = nullptr;
    QComboBox* tabla_ = nullptr;
    QComboBox* corte_ = nullptr;
    QCheckBox* cajon_ = nullptr;
    QCheckBox* abrir_documentos_ = nullptr;
    std::vector<DestinoCategoria> categorias_;
    std::vector<QComboBox*> destinos_;
    // The waits and the state query, which only the settings file sets:
    // kept so that saving the form does not reset them.
    EnvioImpresora envio_;
};

// Adds "🖨️ Impresoras" to the menu; it opens the dialog over `ventana`.
void agregar_impresoras(QMenu& menu, QWidget* ventana, Entorno& entorno, const std::string& cuenta);

// "Aperturas sin venta: N" of the day, for the cash count.
QString texto_aperturas_sin_venta(const Rutas& rutas, const std::string& fecha);
