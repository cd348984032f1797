/*
 * Builds the daily cash-count panel inside a pop-up window, laid out row by row in one grid. Every
 * button runs its action through atrapar_errores. recargar reads today's state and refreshes the
 * date, float, movements table and totals; it runs when the window is activated and after every
 * successful save. Each save reads an amount with leer, asks for confirmation, stores through
 * intentar, then clears its inputs and reloads. Once a count exists for the day, the float field
 * is locked.
 */
#include "ui/caja/arqueo.h"

#include <exception>
#include <initializer_list>
#include <iterator>

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/comun/centavos.h"
#include "store/caja/arqueo_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/ventana_emergente.h"
#include "ui/impresion/impresoras.h"

namespace {

QString qtexto(const std::string& s) { return QString::fromStdString(s); }

QString dinero(long long centavos) { return qtexto(pesos(centavos)); }

QLabel* en_negrita(QLabel* etiqueta)
{
    QFont f = etiqueta->font();
    f.setBold(true);
    etiqueta->setFont(f);
    return etiqueta;
}

// The pop-up's rows, from the top: a caption, its field and maybe a button,
// or one widget across the three columns.
class Renglones {
public:
    // The grid is installed on padre, and fila_ counts the rows used, so each call appends below
    // the previous one.
    explicit Renglones(QWidget* padre) : padre_(padre), capa_(new QGridLayout(padre)) {}

    template <class W>
    W* ancho(W* w, Qt::Alignment alineacion = {})
    {
        // The widget spans all three columns of its own row.
        capa_->addWidget(w, fila_++, 0, 1, 3, alineacion);
        return w;
    }

    // The caption names the field for assistive technology too.
    QLineEdit* campo(const QString& rotulo, const char* nombre, QPushButton* boton = nullptr)
    {
        auto* c = new QLineEdit(padre_);
        c->setObjectName(nombre);
        c->setAccessibleName(rotulo);
        auto* e = new QLabel(rotulo, padre_);
        // The caption's mnemonic moves focus to the field.
        e->setBuddy(c);
        capa_->addWidget(e, fila_, 0);
        capa_->addWidget(c, fila_, 1);
        // The optional button takes the third column; without one that cell stays empty.
        if (boton) capa_->addWidget(boton, fila_, 2);
        ++fila_;
        return c;
    }

    // Buttons side by side under the fields.
    void botones(std::initializer_list<QPushButton*> lista)
    {
        auto* renglon = new QHBoxLayout;
        for (QPushButton* b : lista) renglon->addWidget(b);
        renglon->addStretch();
        // The button row starts in column 1, under the fields, and spans the last two columns.
        capa_->addLayout(renglon, fila_++, 1, 1, 2);
    }

private:
    QWidget* padre_;
    QGridLayout* capa_;
    int fila_ = 0;
};

}  // namespace

PanelArqueo::PanelArqueo(QWidget* ventana, Entorno& entorno) : QWidget(ventana), entorno_(entorno), ventana_(ventana)
{
    (new QVBoxLayout(ventana))->addWidget(this);
    // Only the layout created by Renglones outlives it, owned by the panel, so the helper can be
    // dropped at the end of the constructor.
    Renglones r(this);

    dia_ = r.ancho(en_negrita(new QLabel(this)));
    dia_->setObjectName("etiqueta_dia");
    btn_fondo_ = boton_emergente("Guardar Fondo", "btn_guardar_fondo", this);
    fondo_ = r.campo("Fondo inicial", "entry_fondo", btn_fondo_);

    r.ancho(en_negrita(new QLabel("Movimientos de caja", this)));
    // Starts with no rows; recargar sets the rows to the day's movements.
    movimientos_ = r.ancho(new QTableWidget(0, 4, this));
    movimientos_->setObjectName("tabla_movimientos");
    movimientos_->setAccessibleName("Movimientos de caja");
    movimientos_->setHorizontalHeaderLabels({"Hora", "Tipo", "Monto", "Motivo"});
    movimientos_->horizontalHeader()->setStretchLastSection(true);
    movimientos_->verticalHeader()->hide();
    movimientos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    movimientos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    monto_ = r.campo("Monto", "entry_monto");
    motivo_ = r.campo("Motivo", "entry_motivo");
    QPushButton* btn_entrada = boton_emergente("Agregar Entrada", "btn_entrada", this);
    QPushButton* btn_salida = boton_emergente("Agregar Salida", "btn_salida", this);
    r.botones({btn_entrada, btn_salida});

    ventas_ = r.ancho(new QLabel(this));
    ventas_->setObjectName("etiqueta_ventas");
    aperturas_ = r.ancho(new QLabel(this));
    aperturas_->setObjectName("etiqueta_aperturas_cajon");
    esperado_ = r.ancho(en_negrita(new QLabel(this)));
    esperado_->setObjectName("etiqueta_esperado");
    contado_ = r.campo("Contado", "entry_contado");
    nota_ = r.campo("Nota (opcional)", "entry_nota");
    QPushButton* btn_registrar =
        r.ancho(boton_emergente("Registrar Arqueo", "btn_registrar_arqueo", this), Qt::AlignHCenter);

    // Qt aborts when an exception leaves a handler.
    auto atender = [this](std::function<void()> accion) {
        // Each slot calls atrapar_errores with the window as parent, so an exception is shown as a
        // dialog instead of leaving the slot.
        return [this, accion = std::move(accion)] { atrapar_errores(entorno_.dialogos, ventana_, accion); };
    };
    connect(btn_fondo_, &QPushButton::clicked, this, atender([this] { guardar_fondo(); }));
    connect(btn_entrada, &QPushButton::clicked, this, atender([this] { agregar_movimiento(TipoMovimiento::Entrada); }));
    connect(btn_salida, &QPushButton::clicked, this, atender([this] { agregar_movimiento(TipoMovimiento::Salida); }));
    connect(btn_registrar, &QPushButton::clicked, this, atender([this] { registrar(); }));
    // Return clicks the button, so the keyboard path goes through the same guarded handler.
    connect(fondo_, &QLineEdit::returnPressed, btn_fondo_, &QPushButton::click);
    connect(contado_, &QLineEdit::returnPressed, btn_registrar, &QPushButton::click);
    connect(nota_, &QLineEdit::returnPressed, btn_registrar, &QPushButton::click);

    // Reading order, each field before its button; Tab passes through the
    // table instead of walking its cells.
    movimientos_->setTabKeyNavigation(false);
    QWidget* orden[] = {fondo_,      btn_fondo_, movimientos_, monto_, motivo_,
                        btn_entrada, btn_salida, contado_,     nota_,  btn_registrar};
    // Chains consecutive pairs: fondo_ before btn_fondo_, btn_fondo_ before the table, and so on.
    for (std::size_t i = 1; i < std::size(orden); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);
    // Figures change from other terminals and at midnight: coming back to
    // the pop-up reads them again.
    ventana_->installEventFilter(this);
}

bool PanelArqueo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ventana_ && evento->type() == QEvent::WindowActivate) recargar();
    // The event still goes on to the base handler, so activation behaves as usual.
    return QWidget::eventFilter(objeto, evento);
}

// Returns false after showing the step's error under the que heading, so callers can stop without
// their own try.
bool PanelArqueo::intentar(const QString& que, const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const std::exception& e) {
        entorno_.dialogos.error(ventana_, "Error", que + "\n" + QString::fromUtf8(e.what()));
        return false;
    }
}

// On failure the reason is shown here and nothing is returned, so callers only need to return.
std::optional<long long> PanelArqueo::leer(QLineEdit* campo)
{
    const MontoLeido m = leer_monto(campo->text().toStdString());
    if (!m.centavos) entorno_.dialogos.error(ventana_, "Error", mensaje_fallo(m.fallo));
    return m.centavos;
}

bool PanelArqueo::recargar()
{
    // Today's date is the key for every figure this reload reads.
    const std::string hoy = formatear(entorno_.reloj.ahora(), FORMATO_DIA);
    EstadoCaja estado;
    long long esperado = 0;
    const bool leido = intentar("No se pudo leer la caja del día:", [&] {
        estado = leer_estado_caja(entorno_.rutas, hoy);
        esperado = esperado_en_caja(estado.cuenta);
        aperturas_->setText(texto_aperturas_sin_venta(entorno_.rutas, hoy));
    });
    // On a failed read the fields and table keep their previous contents.
    if (!leido) return false;

    dia_->setText("Día: " + qtexto(hoy));
    // A float being typed is not overwritten by a reload.
    const QString fondo = estado.hay_fondo ? qtexto(texto_centavos(estado.cuenta.fondo)) : QString();
    // The field is replaced only when it still shows what the last reload put there, or when a
    // count exists and the float is locked. For example, a float being typed is kept while another
    // terminal adds a movement.
    if (fondo_->text() == fondo_mostrado_ || estado.hay_arqueo) fondo_->setText(fondo);
    fondo_mostrado_ = fondo;
    // The float is what the first count of the day was made against.
    fondo_->setReadOnly(estado.hay_arqueo);
    btn_fondo_->setEnabled(!estado.hay_arqueo);
    // Initial focus is given once, so later reloads on activation do not pull focus away from the
    // user.
    if (!enfocado_) (estado.hay_arqueo ? contado_ : fondo_)->setFocus();
    enfocado_ = true;

    const auto& lista = estado.cuenta.movimientos;
    // Rows beyond the new count are dropped. setItem then replaces the items in each remaining
    // row.
    movimientos_->setRowCount(static_cast<int>(lista.size()));
    for (int i = 0; i < movimientos_->rowCount(); ++i) {
        const MovimientoCaja& m = lista[static_cast<std::size_t>(i)];
        const QString celdas[] = {qtexto(m.hora), texto_tipo(m.tipo), dinero(m.centavos), qtexto(m.motivo)};
        for (int columna = 0; columna < 4; ++columna)
            movimientos_->setItem(i, columna, new QTableWidgetItem(celdas[columna]));
        // The amount column is right-aligned so the figures line up.
        movimientos_->item(i, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ventas_->setText("Ventas en efectivo: " + dinero(estado.cuenta.ventas_efectivo));
    esperado_->setText("Esperado en caja: " + dinero(esperado));
    return true;
}

void PanelArqueo::guardar_fondo()
{
    const std::optional<long long> fondo = leer(fondo_);
    if (!fondo) return;
    // "1.000" typed for a thousand reads as one: the amount is shown first.
    if (!entorno_.dialogos.pregunta(ventana_, "Confirmar", "¿Guardar el fondo inicial de " + dinero(*fondo) + "?"))
        return;
    if (!intentar("No se pudo guardar el fondo inicial:",
                  [&] { guardar_fondo_inicial(entorno_.rutas, entorno_.reloj, *fondo); }))
        return;
    // Setting this to the typed text makes the field match fondo_mostrado_ on the reload, so it
    // takes the stored value.
    fondo_mostrado_ = fondo_->text();  // kept: the reload shows it as stored
    recargar();
}

void PanelArqueo::agregar_movimiento(TipoMovimiento tipo)
{
    const std::optional<long long> monto = leer(monto_);
    if (!monto) return;
    // A movement of nothing would only clutter the count.
    if (*monto == 0) {
        entorno_.dialogos.error(ventana_, "Error", "El monto debe ser mayor que cero.");
        return;
    }
    // Surrounding spaces are trimmed, so a reason of only spaces counts as empty.
    const QString motivo = motivo_->text().trimmed();
    if (motivo.isEmpty()) {
        entorno_.dialogos.error(ventana_, "Error", "Ingrese un motivo.");
        return;
    }
    // A movement cannot be changed once stored: it is asked first.
    const QString que = tipo == TipoMovimiento::Entrada ? "la entrada" : "la salida";
    if (!entorno_.dialogos.pregunta(ventana_, "Confirmar", "¿Registrar " + que + " de " + dinero(*monto) + "?")) return;
    if (!intentar("No se pudo registrar el movimiento:", [&] {
            registrar_movimiento_caja(entorno_.rutas, entorno_.reloj, tipo, *monto, motivo.toStdString());
        }))
        return;
    // The fields are cleared only after the movement is stored, so a failure keeps the input for
    // another try.
    monto_->clear();
    motivo_->clear();
    recargar();
}

void PanelArqueo::registrar()
{
    const std::optional<long long> contado = leer(contado_);
    if (!contado) return;
    // What the count is recorded against is what the pop-up shows now.
    if (!recargar()) return;
    if (!entorno_.dialogos.pregunta(ventana_, "Confirmar",
                                    "¿Registrar el arqueo con " + dinero(*contado) + " contados?"))
        return;
    ArqueoGuardado guardado;
    if (!intentar("No se pudo registrar el arqueo:", [&] {
            guardado =
                registrar_arqueo(entorno_.rutas, entorno_.reloj, *contado, nota_->text().trimmed().toStdString());
        }))
        return;
    // Without a PDF viewer the count stands all the same.
    entorno_.abridor.abrir(guardado.ruta);
    // The message reports the figures returned by registrar_arqueo, not the panel's labels.
    const Arqueo& a = guardado.arqueo;
    entorno_.dialogos.informacion(ventana_, "Éxito",
                                  "Arqueo N° " + QString::number(a.numero)
                                      + " registrado.\nEsperado en caja: " + dinero(a.esperado)
                                      + "\nContado: " + dinero(a.contado) + "\n" + etiqueta_diferencia(a.diferencia)
                                      + ": " + dinero(a.diferencia) + "\nGuardado en:\n" + qtexto(guardado.ruta));
    // The inputs are cleared only after a successful registration; the reload then shows the
    // locked float.
    contado_->clear();
    nota_->clear();
    recargar();
}
