/*
 * Builds the accounts pop-up: a list of user and role, read once before it opens, and three
 * buttons. Each button opens a form or asks a question, then writes one statement through
 * escribir. escribir hands consultar_juntas a condition that runs under the write lock: the
 * signed-in account must still be an administrator, and a check for that action must pass. The
 * list is reread after every write. A password change, a new administrator and a removal first ask
 * for the signed-in administrator's own password. The Cuentas object is a child of the pop-up, and
 * its handlers run through atrapar_errores, so a thrown failure becomes an error box.
 */
#include "ui/admin/cuentas.h"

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

#include "core/contrasena.h"
#include "core/reglas_cuenta.h"
#include "store/sql_cuentas.h"
#include "ui/admin/ventana_emergente.h"
#include "ui/atrapar_errores.h"
#include "ui/entorno.h"
#include "ui/etiqueta_ajustada.h"
#include "ui/tema.h"

namespace {

// Every field of the forms has this fixed width and is centred in its column.
constexpr int ANCHO_CAMPO = 250;

// One row of the list as read. cuentas_ keeps these in the same order as the tree's items.
struct Cuenta {
    std::string usuario;
    std::string rol;
};

// Why a write must not happen, checked under the write lock; nothing when
// it may.
using Motivo = std::function<std::optional<QString>(Conexion&)>;

// The role stored for `usuario`, or nothing when no row has that name. The write conditions use it
// both to test that an account exists and to read its role.
std::optional<std::string> rol_guardado(Conexion& c, const std::string& usuario)
{
    const Filas filas = c.ejecutar(sql_cuentas::ROL_DE_CUENTA, {usuario});
    if (filas.empty()) return std::nullopt;
    return texto(filas[0].at(0));
}

// The refusal given when, under the write lock, the chosen account no longer has a row.
QString ya_no_existe(const std::string& usuario) { return "La cuenta " + cuenta_citada(usuario) + " ya no existe."; }

QLabel* rotulo(QVBoxLayout* capa, const QString& texto)
{
    auto* l = new QLabel(texto);
    // Plain text, so a user name is shown exactly as typed and is never read as markup.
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
    // setBuddy ties the caption to the field it names.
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
    // The layout is installed on the pop-up, which owns it. AlignTop keeps the fields together at
    // the top when the pop-up is taller than they are.
    auto* capa = new QVBoxLayout(ventana);
    capa->setAlignment(Qt::AlignTop);
    return capa;
}

// Lives as long as its pop-up, of which it is a child.
class Cuentas : public QObject {
public:
    // `filas` are the rows read before the pop-up opened. One layout holds the list, which takes
    // the stretch, and a row of three buttons below it.
    Cuentas(ManejosCuentas manejos, std::string ingresada, VentanaEmergente* popup, const Filas& filas)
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
        // Single selection with no editing: elegida reads exactly one row, and accounts change
        // only through the forms.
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

        // Each button runs its action through atender, so a thrown failure shows as an error box
        // over the list pop-up instead of leaving the slot.
        connect(cambiar, &QPushButton::clicked, this, [this] { atender(popup_, [this] { cambiar_contrasena(); }); });
        connect(nueva, &QPushButton::clicked, this, [this] { atender(popup_, [this] { nueva_cuenta(); }); });
        connect(eliminar, &QPushButton::clicked, this, [this] { atender(popup_, [this] { eliminar_cuenta(); }); });
        mostrar(filas);
    }

private:
    void mostrar(const Filas& filas)
    {
        // The tree and cuentas_ are emptied and refilled in the same pass. This keeps a tree row's
        // index valid as an index into cuentas_.
        lista_->clear();
        cuentas_.clear();
        for (const Fila& f : filas) {
            const Cuenta& c = cuentas_.emplace_back(Cuenta{texto(f.at(0)), texto(f.at(1))});
            lista_->addTopLevelItem(
                new QTreeWidgetItem(QStringList{QString::fromStdString(c.usuario), QString::fromStdString(c.rol)}));
        }
    }

    // As the rest of the window: a failed read shows no rows.
    void cargar() { mostrar(ventana_.consultar(sql_cuentas::LEER_CUENTAS, {}).filas); }

    std::optional<Cuenta> elegida()
    {
        const QList<QTreeWidgetItem*> elegidos = lista_->selectedItems();
        // With no selected item the index is -1 and the user is warned. Otherwise
        // indexOfTopLevelItem gives the position looked up in cuentas_.
        const int fila = elegidos.isEmpty() ? -1 : lista_->indexOfTopLevelItem(elegidos.front());
        if (fila < 0) {
            dialogos_.advertencia(popup_, "Atención", "Seleccione una cuenta primero.");
            return std::nullopt;
        }
        // A copy, so the caller keeps it even after the list is reread.
        return cuentas_.at(fila);
    }

    long long administradores_listados() const
    {
        long long n = 0;
        // Counts the rows whose role is exactly "admin" in the list as last shown, which may be
        // older than the file. eliminar_cuenta counts again under the lock.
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
        // Trimmed here, and confirmar_propia trims what it checks the same way, so surrounding
        // spaces never become part of a stored password.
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
        if (!dada) return false;
        // Reads the signed-in account's row. Its first column is what verificar_contrasena checks
        // the trimmed typing against, and a missing row counts as a wrong password.
        const Filas f = ventana_.consultar(sql_cuentas::LEER_CUENTA, {ingresada_}).filas;
        if (!f.empty() && verificar_contrasena(texto(f[0].at(0)), dada->trimmed().toStdString())) return true;
        dialogos_.error(padre, "Error", "Contraseña incorrecta. No se cambió nada.");
        return false;
    }

    // One statement, written only when the signed-in account is still an
    // administrator and `motivo` finds nothing against it, both under the
    // write lock. False, after telling the user why, when it was refused or
    // failed; the list shows the file as it is afterwards.
    bool escribir(QWidget* padre, Paso paso, const Motivo& motivo, const QString& si_falla)
    {
        // rechazo is filled inside the condition, so after the write it tells a refusal apart from
        // a storage failure. It stays empty if the condition never ran.
        std::optional<QString> rechazo;
        auto condicion = [&](Conexion& c) -> std::optional<std::string> {
            // Removed or demoted from another terminal: this window may no
            // longer change accounts.
            if (rol_guardado(c, ingresada_) != std::optional<std::string>("admin"))
                rechazo = "Su cuenta ya no es de administrador: no puede cambiar cuentas.";
            else
                rechazo = motivo(c);
            // Any text returned refuses the write.
            if (rechazo) return rechazo->toStdString();
            return std::nullopt;
        };
        const Resultado r = ventana_.consultar_juntas({std::move(paso)}, condicion);
        // Reread whatever the outcome, refusals included, so the list also shows changes made
        // elsewhere.
        cargar();
        // A refusal is shown on its own. A failure shows si_falla with the storage error on the
        // next line.
        if (rechazo)
            dialogos_.error(padre, "Error", *rechazo);
        else if (!r.ok)
            dialogos_.error(padre, "Error", si_falla + "\n" + QString::fromStdString(r.error));
        return r.ok;
    }

    void cambiar_contrasena()
    {
        const std::optional<Cuenta> cuenta = elegida();
        if (!cuenta) return;
        // The form opens over the administration window, not over the list pop-up.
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
        // Copied out of `cuenta`, which is gone once this method returns, while `trabajo` runs on
        // every later click.
        const std::string usuario = cuenta->usuario;
        auto trabajo = [this, ventana, nueva, repetida, usuario] {
            // Both typings must agree before the own password is asked, and both checks come
            // before any write.
            const std::optional<std::string> clave = contrasena_aceptada(ventana, nueva, repetida);
            if (!clave || !confirmar_propia(ventana)) return;
            if (!escribir(
                    ventana, {sql_cuentas::CAMBIAR_CONTRASENA, {hashear_contrasena(*clave), usuario}},
                    [&](Conexion& c) -> std::optional<QString> {
                        // The condition refuses only when the chosen account has gone.
                        if (rol_guardado(c, usuario)) return std::nullopt;
                        return ya_no_existe(usuario);
                    },
                    "No se pudo cambiar la contraseña."))
                return;
            dialogos_.informacion(ventana, "Éxito",
                                  "Contraseña de " + cuenta_citada(usuario) + " cambiada correctamente.");
            ventana->close();
        };
        // Enter in the form, sent as VentanaEmergente::intro, clicks Guardar, so both take the
        // same path through atender.
        connect(guardar, &QPushButton::clicked, this, [this, ventana, trabajo] { atender(ventana, trabajo); });
        connect(ventana, &VentanaEmergente::intro, guardar, &QPushButton::click);
    }

    void nueva_cuenta()
    {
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
            // nombre_de_cuenta decides what the typed name becomes. Getting nothing back from it
            // means there is no usable name.
            const std::optional<std::string> usuario = nombre_de_cuenta(nombre->text());
            if (!usuario) {
                dialogos_.error(ventana, "Error", "Ingrese un nombre de usuario.");
                return;
            }
            const std::optional<std::string> contrasena = contrasena_aceptada(ventana, clave, repetida);
            if (!contrasena) return;
            // Only a new administrator needs the own password. A "usuario" account is created
            // after the password checks alone.
            if (rol->currentText() == "admin" && !confirmar_propia(ventana)) return;
            // The name counts as taken when any stored row has it. This is checked under the write
            // lock, together with the insert.
            auto ocupado = [&](Conexion& c) -> std::optional<QString> {
                if (!rol_guardado(c, *usuario)) return std::nullopt;
                return QString("Ya existe una cuenta con ese nombre.");
            };
            // The row stores the name as nombre_de_cuenta returned it, the hash, and the role text
            // as chosen.
            const Paso alta{sql_cuentas::INSERTAR_CUENTA,
                            {*usuario, hashear_contrasena(*contrasena), rol->currentText().toStdString()}};
            if (!escribir(ventana, alta, ocupado, "No se pudo crear la cuenta.")) return;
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
        if (!dialogos_.pregunta(popup_, "Confirmar", "¿Eliminar la cuenta " + cuenta_citada(cuenta->usuario) + "?"))
            return;
        // Asked after the question, so declining the question never asks for the password.
        if (!confirmar_propia(popup_)) return;
        // escribir runs this condition before it returns, while `cuenta` is still in scope for the
        // reference capture.
        auto conservar = [&](Conexion& c) -> std::optional<QString> {
            const std::optional<std::string> rol = rol_guardado(c, cuenta->usuario);
            if (!rol) return ya_no_existe(cuenta->usuario);
            // The administrators are counted from the file here, not from the list. The count is
            // the first column of the first row.
            const long long administradores = entero(c.ejecutar(sql_cuentas::CONTAR_ADMINISTRADORES).at(0).at(0));
            return motivo_para_conservar(cuenta->usuario, *rol, ingresada_, administradores);
        };
        if (!escribir(popup_, {sql_cuentas::BORRAR_CUENTA, {cuenta->usuario}}, conservar,
                      "No se pudo eliminar la cuenta."))
            return;
        // No close: the list pop-up stays open, showing the list escribir reread.
        dialogos_.informacion(popup_, "Éxito",
                              "Cuenta " + cuenta_citada(cuenta->usuario) + " eliminada correctamente.");
    }

    void atender(QWidget* padre, const std::function<void()>& trabajo) { atrapar_errores(dialogos_, padre, trabajo); }

    const ManejosCuentas ventana_;
    Dialogos& dialogos_;
    const std::string ingresada_;
    VentanaEmergente* popup_;
    QTreeWidget* lista_ = nullptr;
    std::vector<Cuenta> cuentas_;
};

}  // namespace

void abrir_cuentas(const ManejosCuentas& manejos, const std::string& ingresada)
{
    // Read before the pop-up opens. As with cargar, a failed read leaves the list empty.
    const Filas filas = manejos.consultar(sql_cuentas::LEER_CUENTAS, {}).filas;
    VentanaEmergente* popup = abrir_emergente(manejos.ventana, "Cuentas", 440, 380);
    // Not deleted here: the pop-up is its parent and destroys it when the pop-up goes.
    new Cuentas(manejos, ingresada, popup, filas);
}
