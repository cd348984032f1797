#pragma once
// The contents of the "Arqueo de Caja" pop-up: today's opening float, the
// cash put in and taken out by hand, the cash sales, what the drawer should
// hold, and the count against it.

#include <functional>
#include <optional>

#include <QWidget>

#include "core/caja/arqueo.h"
#include "ui/entorno.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class PanelArqueo : public QWidget {
    Q_OBJECT
public:
    // Fills `ventana`, which owns it.
    PanelArqueo(QWidget* ventana, Entorno& entorno);

    // Reads today's drawer again; false (and the reason told) when it cannot
    // be read.
    bool recargar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void guardar_fondo();
    void agregar_movimiento(TipoMovimiento tipo);
    void registrar();

    // The amount typed in the field, or nothing after telling why not.
    std::optional<long long> leer(QLineEdit* campo);
    // Runs a storage step; a failure is told as `que` and its reason.
    bool intentar(const QString& que, const std::function<void()>& paso);

    Entorno& entorno_;
    QWidget* ventana_;
    QLabel* dia_ = nullptr;
    QLineEdit* fondo_ = nullptr;
    QPushButton* btn_fondo_ = nullptr;
    QTableWidget* movimientos_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QLineEdit* motivo_ = nullptr;
    QLabel* ventas_ = nullptr;
    QLabel* aperturas_ = nullptr;
    QLabel* esperado_ = nullptr;
    QLineEdit* contado_ = nullptr;
    QLineEdit* nota_ = nullptr;
    // The float as last read, to tell a field being typed in from one that
    // only shows it.
    QString fondo_mostrado_;
    // The first reading puts the focus where the count starts.
    bool enfocado_ = false;
};
