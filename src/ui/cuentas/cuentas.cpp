/*
 * Builds the accounts pop-up, which lists users and roles and has buttons to change a password,
 * add an account or remove one. A Cuentas object, a child of the pop-up, holds the window's
 * handles, the signed-in user and a copy of the accounts shown, in the same order as the rows.
 * Password changes, removals and new admin accounts first ask for the signed-in user's own
 * password. Every write then reloads the list from the file, whatever its outcome.
 */
#include "ui/cuentas/cuentas.h"

#include <functional>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/cuentas/reglas_cuenta.h"
#include "store/cuentas/cuentas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/etiqueta_ajustada.h"
#include "ui/comun/tema.h"
#include "ui/comun/ventana_emergente.h"
#include "ui/entorno.h"

namespace {

constexpr int ANCHO_CAMPO = 250;

using Cuenta = CuentaGuardada;

QLabel* rotulo(QVBoxLayout* capa, const QString& texto)
{
    auto* l = new QLabel(texto);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    capa->addWidget(l, 0, Qt::AlignHCenter);
    return l;
}

// A caption above its field; the caption, without its colon, also names the
// field for assistive technology.
template <class Campo>
Campo* con_rotulo(QVBoxLayout* capa, Campo* campo, const QString& nombre_accesible, const char* nombre)
{
    // The buddy link lets the caption's shortcut move focus to the field; the colon is only
    // visual, and the accessible name leaves it out.
    rotulo(capa, nombre_accesible + ":")->setBuddy(campo);
    campo->setObjectName(nombre);
    campo->setAccessibleName(nombre_accesible);
    campo->setFixedWidth(ANCHO_CAMPO);
    capa->addWidget(campo, 0, Qt::AlignHCenter);
    capa->addSpacing(5);
    return campo;
}

// Masked as the sign-in field is: every character shown as "*".
QLineEdit* campo_contrasena(QVBoxLayout* capa, const QString& nombre_accesible, const char* nombre)
{
    auto* campo = new QLineEdit;
    campo->setEchoMode(QLineEdit::Password);
    campo->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
    return con_rotulo(capa, campo, nombre_accesible, nombre);
}

QVBoxLayout* formulario(QWidget* ventana)
{
    auto* capa = new QVBoxLayout(ventana);
    capa->setAlignment(Qt::AlignTop);
    return capa;
}

// Lives as long as its pop-up, of which it is a child.
class Cuentas : public QObject {
public:
    // Parented to the pop-up, so Qt deletes this object together with the pop-up, which deletes
    // itself on close.
    Cuentas(ManejosCuentas manejos, std::string ingresada, VentanaEmergente* popup, const std::vector<Cuenta>& cuentas)
        : QObject(popup),
          ventana_(std::move(manejos)),
          dialogos_(ventana_.dialogos),
          ingresada_(std::move(ingresada)),
          popup_(popup)
    {
        auto* capa = new QVBoxLayout(popup);
        lista_ = new QTreeWidget;
        lista_->setObjectName("lista_cuentas");
        lista_->setAccessibleName("Cuentas");
        lista_->setHeaderLabels({"Usuario", "Rol"});
        lista_->setRootIsDecorated(false);
        lista_->setSelectionMode(QAbstractItemView::SingleSelection);
        lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lista_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        capa->addWidget(lista_, 1);

        auto* botones = new QHBoxLayout;
        QPushButton* cambiar = boton_emergente("Cambiar Contraseña", "btn_cambiar_contrasena");
        QPushButton* nueva = boton_emergente("Nueva Cuenta", "btn_nueva_cuenta");
        QPushButton* eliminar = boton_emergente("Eliminar Cuenta", "btn_eliminar_cuenta");
        colorear_boton(eliminar, "#c0392b", "#922b21");
        for (QPushButton* b : {cambiar, nueva, eliminar}) botones->addWidget(b);
        capa->addLayout(botones);

        // Each action runs through atender with the pop-up as parent, the same path the
        // sub-dialogs' Save buttons use.
        connect(cambiar, &QPushButton::clicked, this, [this] { atender(popup_, [this] { cambiar_contrasena(); }); });
        connect(nueva, &QPushButton::clicked, this, [this] { atender(popup_, [this] { nueva_cuenta(); }); });
        connect(eliminar, &QPushButton::clicked, this, [this] { atender(popup_, [this] { eliminar_cuenta(); }); });
        mostrar(cuentas);
    }

private:
    void mostrar(const std::vector<Cuenta>& cuentas)
    {
        // cuentas_ is rebuilt with the rows in the same order, so a row index is also an index
        // into cuentas_.
        lista_->clear();
        cuentas_ = cuentas;
        for (const Cuenta& c : cuentas_) {
            lista_->addTopLevelItem(
                new QTreeWidgetItem(QStringList{QString::fromStdString(c.usuario), QString::fromStdString(c.rol)}));
        }
    }

    // As the rest of the window: a failed read shows no rows.
    void cargar() { mostrar(leer_cuentas(ventana_.consultar)); }

    std::optional<Cuenta> elegida()
    {
        const QList<QTreeWidgetItem*> elegidos = lista_->selectedItems();
        // indexOfTopLevelItem gives -1 when nothing is selected; with single selection at most one
        // item is selected, so the front one is the choice.
        const int fila = elegidos.isEmpty() ? -1 : lista_->indexOfTopLevelItem(elegidos.front());
        if (fila < 0) {
            dialogos_.advertencia(popup_, "Atención", "Seleccione una cuenta primero.");
            return std::nullopt;
        }
        // at() stays in range because the rows and cuentas_ were filled together from the same
        // vector.
        return cuentas_.at(fila);
    }

    long long administradores_listados() const
    {
        long long n = 0;
        // The comparison adds 1 for each admin row and 0 otherwise; rows admin, usuario, admin
        // give 2.
        for (const Cuenta& c : cuentas_) n += c.rol == "admin";
        return n;
    }

    // The typed password, stripped, once both typings agree; otherwise the
    // user is told why and nothing comes back.
    std::optional<std::string> contrasena_aceptada(QWidget* padre, QLineEdit* nueva, QLineEdit* repetida)
    {
        if (std::optional<QString> motivo = motivo_contra_contrasena(nueva->text(), repetida->text())) {
            dialogos_.error(padre, "Error", *motivo);
            return std::nullopt;
        }
        // Trimmed, as the typed confirmation is in confirmar_propia, so both sides are compared
        // the same way.
        return nueva->text().trimmed().toStdString();
    }

    // The signed-in administrator's own password, asked before a change that
    // could let someone in or lock someone out. False, after telling why,
    // when it is not given or wrong.
    bool confirmar_propia(QWidget* padre)
    {
        const std::optional<QString> dada =
            dialogos_.pedir_contrasena(padre, "Confirme su contraseña",
                                       "Contraseña de " + cuenta_citada(ingresada_) + ":");
        // Cancelling the prompt refuses silently; only a wrong password gets a message.
        if (!dada) return false;
        if (contrasena_de_cuenta(ventana_.consultar, ingresada_, dada->trimmed().toStdString())) return true;
        dialogos_.error(padre, "Error", "Contraseña incorrecta. No se cambió nada.");
        return false;
    }

    // The change as it ended; the list shows the file as it is afterwards.
    // False, after telling the user why, when it was refused or failed.
    bool escrito(QWidget* padre, const CambioCuenta& cambio, const QString& si_falla)
    {
        // Reloaded before the result is judged, so even a refused or failed write leaves the list
        // matching the file.
        cargar();
        if (cambio.rechazo)
            dialogos_.error(padre, "Error", *cambio.rechazo);
        else if (!cambio.resultado.ok)
            dialogos_.error(padre, "Error", si_falla + "\n" + QString::fromStdString(cambio.resultado.error));
        return cambio.resultado.ok;
    }

    void cambiar_contrasena()
    {
        const std::optional<Cuenta> cuenta = elegida();
        if (!cuenta) return;
        VentanaEmergente* ventana = abrir_emergente(ventana_.ventana, "Cambiar Contraseña", 350, 260);
        QVBoxLayout* capa = formulario(ventana);
        // A long name wraps and, past a few lines, ends in "…": the pop-up
        // keeps its size, with its fields and button in view.
        auto* para = new EtiquetaAjustada("Nueva contraseña para:\n" + QString::fromStdString(cuenta->usuario));
        para->setAlignment(Qt::AlignCenter);
        para->limitar_renglones(3);
        capa->addWidget(para);
        capa->addSpacing(10);
        QLineEdit* nueva = campo_contrasena(capa, "Nueva contraseña", "entry_contrasena");
        QLineEdit* repetida = campo_contrasena(capa, "Repetir contraseña", "entry_repetir");
        QPushButton* guardar = boton_emergente("Guardar", "btn_guardar");
        capa->addWidget(guardar, 0, Qt::AlignHCenter);
        nueva->setFocus();
        const std::string usuario = cuenta->usuario;
        // The name is copied out of the optional, which ends with this method while the lambda
        // lives on in the connection.
        auto trabajo = [this, ventana, nueva, repetida, usuario] {
            const std::optional<std::string> clave = contrasena_aceptada(ventana, nueva, repetida);
            // The password pair is checked before the administrator's password is asked for, so a
            // mismatched pair never prompts for it.
            if (!clave || !confirmar_propia(ventana)) return;
            if (!escrito(ventana, ::cambiar_contrasena(ventana_.consultar_juntas, ingresada_, usuario, *clave),
                         "No se pudo cambiar la contraseña."))
                return;
            dialogos_.informacion(ventana, "Éxito",
                                  "Contraseña de " + cuenta_citada(usuario) + " cambiada correctamente.");
            // close() also deletes the sub-dialog and its fields, since it deletes itself on
            // close.
            ventana->close();
        };
        connect(guardar, &QPushButton::clicked, this, [this, ventana, trabajo] { atender(ventana, trabajo); });
        // Return in the sub-dialog presses Save, since pop-up buttons ignore Return on their own.
        connect(ventana, &VentanaEmergente::intro, guardar, &QPushButton::click);
    }

    void nueva_cuenta()
    {
        // Like the password dialog, this one is owned by the main window, not the accounts pop-up.
        VentanaEmergente* ventana = abrir_emergente(ventana_.ventana, "Nueva Cuenta", 350, 330);
        QVBoxLayout* capa = formulario(ventana);
        QLineEdit* nombre = con_rotulo(capa, new QLineEdit, "Usuario", "entry_usuario");
        auto* rol = con_rotulo(capa, new QComboBox, "Rol", "combo_rol");
        rol->addItems(ROLES_CUENTA);
        // A new account is most often a waiter's.
        rol->setCurrentText("usuario");
        QLineEdit* clave = campo_contrasena(capa, "Contraseña", "entry_contrasena");
        QLineEdit* repetida = campo_contrasena(capa, "Repetir contraseña", "entry_repetir");
        QPushButton* guardar = boton_emergente("Guardar", "btn_guardar");
        capa->addSpacing(10);
        capa->addWidget(guardar, 0, Qt::AlignHCenter);
        nombre->setFocus();
        auto trabajo = [this, ventana, nombre, rol, clave, repetida] {
            // nombre_de_cuenta gives no value for a name it refuses; the checks then run as name,
            // password pair and admin confirmation, so only an admin account needs the signed-in
            // user's password.
            const std::optional<std::string> usuario = nombre_de_cuenta(nombre->text());
            if (!usuario) {
                dialogos_.error(ventana, "Error", "Ingrese un nombre de usuario.");
                return;
            }
            const std::optional<std::string> contrasena = contrasena_aceptada(ventana, clave, repetida);
            if (!contrasena) return;
            if (rol->currentText() == "admin" && !confirmar_propia(ventana)) return;
            const CambioCuenta alta = crear_cuenta(ventana_.consultar_juntas, ingresada_, *usuario, *contrasena,
                                                   rol->currentText().toStdString());
            if (!escrito(ventana, alta, "No se pudo crear la cuenta.")) return;
            dialogos_.informacion(ventana, "Éxito", "Cuenta " + cuenta_citada(*usuario) + " creada correctamente.");
            ventana->close();
        };
        connect(guardar, &QPushButton::clicked, this, [this, ventana, trabajo] { atender(ventana, trabajo); });
        connect(ventana, &VentanaEmergente::intro, guardar, &QPushButton::click);
    }

    void eliminar_cuenta()
    {
        const std::optional<Cuenta> cuenta = elegida();
        if (!cuenta) return;
        // Told before asking, from the list shown; asked again of the file
        // under the write lock, where another terminal may have changed it.
        if (auto motivo = motivo_para_conservar(cuenta->usuario, cuenta->rol, ingresada_, administradores_listados())) {
            dialogos_.error(popup_, "Error", *motivo);
            return;
        }
        // The order is the rule check, the yes/no question, the user's own password, then the
        // write; backing out at any step changes nothing.
        if (!dialogos_.pregunta(popup_, "Confirmar", "¿Eliminar la cuenta " + cuenta_citada(cuenta->usuario) + "?"))
            return;
        if (!confirmar_propia(popup_)) return;
        // The account removed is the one named by the copied row, not by its index, so a list
        // changed meanwhile does not shift the target.
        if (!escrito(popup_, ::eliminar_cuenta(ventana_.consultar_juntas, ingresada_, cuenta->usuario),
                     "No se pudo eliminar la cuenta."))
            return;
        dialogos_.informacion(popup_, "Éxito",
                              "Cuenta " + cuenta_citada(cuenta->usuario) + " eliminada correctamente.");
    }

    // Every action and every sub-dialog Save goes through here, with the given window as parent
    // for atrapar_errores.
    void atender(QWidget* padre, const std::function<void()>& trabajo) { atrapar_errores(dialogos_, padre, trabajo); }

    // The main window's handles; dialogos_ refers to the same Dialogos as ventana_.dialogos.
    const ManejosCuentas ventana_;
    Dialogos& dialogos_;
    // The signed-in account, sent with every write and used to ask for its own password.
    const std::string ingresada_;
    VentanaEmergente* popup_;
    QTreeWidget* lista_ = nullptr;
    // Accounts in row order; elegida and administradores_listados read from it.
    std::vector<Cuenta> cuentas_;
};

}  // namespace

void abrir_cuentas(const ManejosCuentas& manejos, const std::string& ingresada)
{
    // Read before the pop-up exists, so a read that throws leaves nothing on screen.
    const std::vector<CuentaGuardada> cuentas = leer_cuentas(manejos.consultar);
    VentanaEmergente* popup = abrir_emergente(manejos.ventana, "Cuentas", 440, 380);
    // The object parents itself to the pop-up, so it needs no other owner.
    new Cuentas(manejos, ingresada, popup, cuentas);
}
