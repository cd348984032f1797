#pragma once
// "Dividir cuenta": the table's lines, each with the part it goes to (or
// "Partes iguales" with the number of shares), the parts with what each is
// charged as the table stands, and each part's own pre-bill and payment, in
// any order.
// "Guardar división" stores the split; nothing else writes until a part is
// paid, so "Cancelar" leaves the table as it was. The last part paid frees
// the table and closes the dialog. Modal; deletes itself when closed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/documentos/documento_pedido.h"
#include "core/mesas/dividir_cuenta.h"
#include "ui/entorno.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class DialogoDividir : public QDialog {
    Q_OBJECT
public:
    // `cuenta` is the signed-in account that each part's sale records.
    DialogoDividir(Entorno& entorno, QWidget* owner, std::string db_path, const QString& mesa, std::string cuenta);

    // Runs after a part was paid, so the order screen can show the table anew.
    void al_cambiar(std::function<void()> accion) { al_cambiar_ = std::move(accion); }

    // Reads the table again and shows it. False, after the error box, when
    // the table is no longer on the plan or has no lines.
    bool cargar();

private:
    void mostrar_lineas();
    void mostrar_partes();
    void ajustar_partes();
    void guardar();
    void precuenta();
    void cobrar();
    // The part selected in the list, after a box when there is none.
    const ParteCuenta* parte_elegida();
    // The part's pre-bill or ticket: its lines (an equal share, one line)
    // and the cents it is charged.
    DatosDocumento documento_de_parte(const ParteCuenta& parte, std::optional<std::string> metodo) const;
    QString cliente_de_parte(const ParteCuenta& parte) const;

    Entorno& entorno_;
    const std::string db_path_;
    const QString mesa_;
    const std::string cuenta_;
    std::function<void()> al_cambiar_;
    CuentaMesa vista_;

    QRadioButton* por_productos_ = nullptr;
    QRadioButton* iguales_ = nullptr;
    QSpinBox* partes_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    std::vector<QSpinBox*> parte_de_linea_;
    QPushButton* guardar_ = nullptr;
    QListWidget* lista_partes_ = nullptr;
    QPushButton* precuenta_ = nullptr;
    QPushButton* cobrar_ = nullptr;
};
