/*
 * Lets the user pick one of a table's stored lines to cancel, with a reason. Each row shows the
 * line's text and, for a sent line, its destination and comanda number. The reason comes from a
 * fixed list whose last entry enables a free-text field. Confirming needs a selected row, and also
 * a reason when the line was sent. The pair is then kept in eleccion_ and the dialog is accepted,
 * for the caller to read.
 */
#include "ui/venta/dialogo_anulacion.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/venta/pedido.h"
#include "ui/entorno.h"

namespace {

// Index of "Otro: …" in motivos(); it must stay in step with that list's order.
constexpr int OTRO = 3;

QString texto_de(const LineaConComanda& l)
{
    QString t = QString::fromStdString(texto_linea(l.producto, l.precio));
    if (l.enviada())
        t += QString(" — enviada a %1 (comanda %2)")
                 .arg(QString::fromStdString(nombre_destino(*l.destino)))
                 .arg(l.comanda_numero.value_or(0));
    return t;
}

QLabel* rotulo(const QString& texto, QWidget* campo, QWidget* padre)
{
    auto* r = new QLabel(texto, padre);
    r->setBuddy(campo);
    // The accessible name drops the mnemonic ampersand and the colon, so "&Motivo:" becomes
    // "Motivo".
    campo->setAccessibleName(QString(texto).remove('&').remove(':'));
    return r;
}

}  // namespace

const QStringList& DialogoAnulacion::motivos()
{
    static const QStringList lista{"Error de carga", "El cliente cambió el pedido", "Demora", "Otro: …"};
    return lista;
}

DialogoAnulacion::DialogoAnulacion(QWidget* padre, Dialogos& dialogos, const QString& mesa,
                                   std::vector<LineaConComanda> lineas)
    : QDialog(padre), dialogos_(dialogos), lineas_(std::move(lineas))
{
    setObjectName("dialogo_anulacion");
    setWindowTitle("Anular línea — Mesa " + mesa);
    setWindowModality(Qt::ApplicationModal);
    resize(460, 380);

    lista_ = new QListWidget(this);
    lista_->setObjectName("lista_lineas");
    for (const LineaConComanda& l : lineas_) lista_->addItem(texto_de(l));
    motivo_ = new QComboBox(this);
    motivo_->setObjectName("combo_motivo");
    motivo_->addItems(motivos());
    // No reason is preselected: index -1 shows the placeholder, and motivo() then returns an empty
    // string.
    motivo_->setCurrentIndex(-1);
    motivo_->setPlaceholderText("Elija un motivo");
    otro_ = new QLineEdit(this);
    otro_->setObjectName("entry_otro_motivo");
    otro_->setPlaceholderText("Escriba el motivo");
    // Enabled only while "Otro" is chosen; the lambda below toggles it on each index change.
    otro_->setEnabled(false);
    connect(motivo_, &QComboBox::currentIndexChanged, this, [this](int i) { otro_->setEnabled(i == OTRO); });

    auto* botones = new QDialogButtonBox(this);
    auto* anular = botones->addButton("Anular", QDialogButtonBox::AcceptRole);
    anular->setObjectName("btn_anular");
    anular->setDefault(true);
    auto* cancelar = botones->addButton("Cancelar", QDialogButtonBox::RejectRole);
    cancelar->setObjectName("btn_cancelar_anulacion");
    connect(anular, &QPushButton::clicked, this, &DialogoAnulacion::confirmar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(rotulo("&Línea:", lista_, this));
    capa->addWidget(lista_, 1);
    capa->addWidget(rotulo("&Motivo:", motivo_, this));
    capa->addWidget(motivo_);
    capa->addWidget(rotulo("&Otro motivo:", otro_, this));
    capa->addWidget(otro_);
    capa->addWidget(botones);
    // The first line starts selected when there is one. An empty list leaves currentRow at -1, and
    // confirmar then warns.
    if (!lineas_.empty()) lista_->setCurrentRow(0);
    lista_->setFocus();
}

std::string DialogoAnulacion::motivo() const
{
    const int i = motivo_->currentIndex();
    // Empty means no reason; confirmar treats that as missing only for a sent line.
    if (i < 0) return {};
    if (i != OTRO) return motivo_->currentText().toStdString();
    const QString escrito = recortar(otro_->text());
    // "Otro" with only white space typed counts as no reason. Otherwise the trimmed text is
    // prefixed, e.g. "  tarde " gives "Otro: tarde".
    return escrito.isEmpty() ? std::string() : ("Otro: " + escrito).toStdString();
}

void DialogoAnulacion::confirmar()
{
    const int fila = lista_->currentRow();
    if (fila < 0) {
        dialogos_.advertencia(this, "Atención", "Elija la línea que quiere anular.");
        return;
    }
    // The list rows were added from lineas_ in the same order, so the row indexes lineas_
    // directly.
    const LineaConComanda& linea = lineas_[static_cast<std::size_t>(fila)];
    const std::string elegido = motivo();
    if (linea.enviada() && elegido.empty()) {
        dialogos_.advertencia(this, "Atención",
                              "La línea ya se envió: indique el motivo de la anulación (con «Otro», escríbalo).");
        return;
    }
    // The line is copied into the choice, so it outlives the dialog's own vector.
    eleccion_ = Eleccion{linea, elegido};
    accept();
}
