/*
 * A modal observation dialog, deleted on close, that opens on the text saved so far. Its text box
 * runs guardar on Return or Enter after the key has been handled, and so does the default Guardar
 * button. guardar emits guardado with the trimmed text and leaves closing to the listener.
 */
#include "ui/venta/dialogo_observacion.h"

#include <functional>

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/venta/pedido.h"
#include "ui/venta/maquetacion.h"

namespace {

// Return saves the dialog even inside the text box, but only after the box
// has put its line break in: one typed at the end goes in the stripping,
// one typed inside the text stays.
class CajaObservacion : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Must be set before any key reaches the box; the constructor sets it to guardar right after
    // creating the box.
    std::function<void()> al_pulsar_retorno;

protected:
    void keyPressEvent(QKeyEvent* evento) override
    {
        // The base handler runs first, so the line break is inserted before the save trims it.
        QPlainTextEdit::keyPressEvent(evento);
        if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) al_pulsar_retorno();
    }
};

// The number of text rows the box shows before it needs to scroll.
constexpr int LINEAS_VISIBLES = 6;

}  // namespace

DialogoObservacion::DialogoObservacion(QWidget* padre, const std::string& actual) : QDialog(padre)
{
    setObjectName("dialogo_observacion");
    setWindowTitle("Observación");
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(350, 220);

    auto* columna = new QVBoxLayout(this);
    columna->setSpacing(0);
    columna->setContentsMargins(10, 0, 10, 0);
    auto* rotulo = new QLabel("Observación del pedido", this);
    agregar(columna, rotulo, 5, 5, Qt::AlignHCenter);

    auto* caja = new CajaObservacion(QString::fromStdString(actual), this);
    caja->setObjectName("texto_observacion");
    caja->setAccessibleName(rotulo->text());
    // Six line spacings plus the frame and document margin at top and bottom. For example, spacing
    // 16, frame 1 and margin 4 give 96 + 2×5 = 106 pixels.
    caja->setMinimumHeight(caja->fontMetrics().lineSpacing() * LINEAS_VISIBLES
                           + 2 * (caja->frameWidth() + static_cast<int>(caja->document()->documentMargin())));
    caja->al_pulsar_retorno = [this] { guardar(); };
    texto_ = caja;
    columna->addSpacing(10);
    columna->addWidget(texto_, 1);
    columna->addSpacing(10);

    auto* guardar_boton = new QPushButton("Guardar", this);
    guardar_boton->setObjectName("btn_guardar");
    guardar_boton->setDefault(true);
    connect(guardar_boton, &QPushButton::clicked, this, &DialogoObservacion::guardar);
    agregar(columna, guardar_boton, 5, 5, Qt::AlignHCenter);
}

void DialogoObservacion::abrir()
{
    show();
    raise();
    activateWindow();
    texto_->setFocus();
    // The cursor goes to the end, so typing adds to the saved text rather than starting before it.
    texto_->moveCursor(QTextCursor::End);
}

// Only surrounding white space is stripped; line breaks inside the text stay.
void DialogoObservacion::guardar() { emit guardado(recortar(texto_->toPlainText()).toStdString()); }
