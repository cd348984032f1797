#pragma once
// "✖ Anular línea": the table's stored lines to choose one, and the reason.
// A sent line cannot be confirmed without a reason; an unsent one needs
// none, as it only disappears.

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "store/impresion/comandas_datos.h"

class Dialogos;
class QComboBox;
class QLineEdit;
class QListWidget;

class DialogoAnulacion : public QDialog {
    Q_OBJECT
public:
    struct Eleccion {
        LineaConComanda linea;
        std::string motivo;  // empty only for an unsent line
    };

    DialogoAnulacion(QWidget* padre, Dialogos& dialogos, const QString& mesa, std::vector<LineaConComanda> lineas);

    // What was confirmed, once the dialog is accepted.
    const std::optional<Eleccion>& eleccion() const { return eleccion_; }

    // The reasons offered; the last one takes the typed text.
    static const QStringList& motivos();

private:
    void confirmar();
    std::string motivo() const;

    Dialogos& dialogos_;
    std::vector<LineaConComanda> lineas_;
    QListWidget* lista_ = nullptr;
    QComboBox* motivo_ = nullptr;
    QLineEdit* otro_ = nullptr;
    std::optional<Eleccion> eleccion_;
};
