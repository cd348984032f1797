/*
 * Shows a table's bill for splitting, stores the split and charges its parts one at a time. cargar
 * reads the table's account into vista_, sets the mode controls from the first stored part, fills
 * one row per line with a spin box choosing its part, and lists the stored parts with their totals
 * and charge state. Nothing is shown until cargar runs. guardar writes the chosen split and
 * reloads. precuenta and cobrar act on the part picked in the list and build its document from
 * vista_. Each button's work runs inside atrapar_errores, so a thrown error becomes an error box.
 */
#include "ui/mesas/dialogo_dividir.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/comun/centavos.h"
#include "core/comun/dinero.h"
#include "core/mesas/nombres_mesa.h"
#include "store/mesas/dividir_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/documentos/documentos.h"
#include "ui/impresion/comandas.h"
#include "ui/venta/pago.h"

namespace {

QPushButton* boton(const QString& texto, const char* nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    // Return pressed in the dialog does not press whichever of these buttons has the focus.
    b->setAutoDefault(false);
    return b;
}

// Formats cents through pesos for the parts list and the confirmation box.
QString importe(long long centavos) { return QString::fromStdString(pesos(centavos)); }

}  // namespace

DialogoDividir::DialogoDividir(Entorno& entorno, QWidget* owner, std::string db_path, const QString& mesa,
                               std::string cuenta)
    : QDialog(owner), entorno_(entorno), db_path_(std::move(db_path)), mesa_(mesa), cuenta_(std::move(cuenta))
{
    setObjectName("dialogo_dividir");
    setAttribute(Qt::WA_DeleteOnClose);
    const QString titulo = "Dividir cuenta - " + etiqueta_mapa(mesa);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    setWindowModality(Qt::ApplicationModal);
    resize(640, 600);

    auto* capa = new QVBoxLayout(this);
    auto* modo = new QHBoxLayout;
    por_productos_ = new QRadioButton("Por productos", this);
    por_productos_->setObjectName("rb_por_productos");
    por_productos_->setAccessibleName("Por productos");
    iguales_ = new QRadioButton("Partes iguales", this);
    iguales_->setObjectName("rb_partes_iguales");
    iguales_->setAccessibleName("Partes iguales");
    auto* etiqueta_partes = new QLabel("Número de partes:", this);
    partes_ = new QSpinBox(this);
    partes_->setObjectName("spin_partes");
    partes_->setAccessibleName("Número de partes");
    // Bounds for the number of parts; each line's box is later capped at the value chosen here.
    partes_->setRange(MINIMO_PARTES, MAXIMO_PARTES);
    etiqueta_partes->setBuddy(partes_);
    modo->addWidget(por_productos_);
    modo->addWidget(iguales_);
    modo->addStretch();
    modo->addWidget(etiqueta_partes);
    modo->addWidget(partes_);
    capa->addLayout(modo);

    tabla_ = new QTableWidget(0, 3, this);
    tabla_->setObjectName("tabla_lineas");
    tabla_->setAccessibleName("Productos de la mesa");
    tabla_->setHorizontalHeaderLabels({"Producto", "Precio", "Parte"});
    tabla_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking its cells, which lets the tab order built in
    // mostrar_lineas take over.
    tabla_->setTabKeyNavigation(false);
    capa->addWidget(tabla_, 1);

    guardar_ = boton("Guardar división", "btn_guardar_division", this);
    capa->addWidget(guardar_, 0, Qt::AlignRight);

    lista_partes_ = new QListWidget(this);
    lista_partes_->setObjectName("lista_partes");
    lista_partes_->setAccessibleName("Partes de la cuenta");
    capa->addWidget(lista_partes_);

    auto* acciones = new QHBoxLayout;
    precuenta_ = boton("🧾 Precuenta de la parte", "btn_precuenta_parte", this);
    cobrar_ = boton("💳 Cobrar parte", "btn_cobrar_parte", this);
    auto* cancelar = boton("Cancelar", "btn_cancelar_division", this);
    acciones->addWidget(precuenta_);
    acciones->addWidget(cobrar_);
    acciones->addStretch();
    acciones->addWidget(cancelar);
    capa->addLayout(acciones);

    // Turns a member function into a slot that runs it under atrapar_errores, so a thrown error
    // shows an error box over the dialog.
    auto proteger = [this](void (DialogoDividir::*trabajo)()) {
        return [this, trabajo] { atrapar_errores(entorno_.dialogos, this, [&] { (this->*trabajo)(); }); };
    };
    // Moving onto a part's cell with the arrow keys puts the keys in its box.
    connect(tabla_, &QTableWidget::currentCellChanged, this, [this](int fila, int columna) {
        // currentCellChanged reports -1 when there is no current cell, and only rows that have a
        // box may be touched, hence the bounds check.
        if (columna == 2 && fila >= 0 && fila < static_cast<int>(parte_de_linea_.size()))
            parte_de_linea_[static_cast<std::size_t>(fila)]->setFocus(Qt::TabFocusReason);
    });
    // The two radio buttons share a parent and are exclusive, so this signal fires whichever one
    // the user picks.
    connect(por_productos_, &QRadioButton::toggled, this, [this] { ajustar_partes(); });
    // Changing the number of parts lowers or raises the limit of every line's box.
    connect(partes_, &QSpinBox::valueChanged, this, [this] { ajustar_partes(); });
    connect(guardar_, &QPushButton::clicked, this, proteger(&DialogoDividir::guardar));
    connect(precuenta_, &QPushButton::clicked, this, proteger(&DialogoDividir::precuenta));
    connect(cobrar_, &QPushButton::clicked, this, proteger(&DialogoDividir::cobrar));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::close);
}

bool DialogoDividir::cargar()
{
    const std::optional<CuentaMesa> cuenta = leer_cuenta_mesa(db_path_, mesa_.toStdString());
    // A missing table and a table without lines both end here, with the warning and false.
    if (!cuenta || cuenta->lineas.empty()) {
        entorno_.dialogos.advertencia(this, "Atención",
                                      QString("La %1 no tiene productos para dividir.").arg(etiqueta_mapa(mesa_)));
        return false;
    }
    // Saving and charging work on this copy, so it must be refreshed by cargar after any write.
    vista_ = *cuenta;
    const bool dividida = !vista_.division.empty();
    // Restores the stored mode from the first part; with no split yet the dialog opens per product
    // with MINIMO_PARTES.
    iguales_->setChecked(dividida && vista_.division.front().iguales);
    por_productos_->setChecked(!iguales_->isChecked());
    partes_->setValue(dividida ? vista_.division.front().partes : MINIMO_PARTES);
    // The mode and count are set first because mostrar_lineas ends in ajustar_partes, which reads
    // them.
    mostrar_lineas();
    mostrar_partes();
    return true;
}

void DialogoDividir::mostrar_lineas()
{
    // Row i, vista_.lineas[i] and parte_de_linea_[i] all describe the same line; guardar sends the
    // box values in that order.
    tabla_->setRowCount(static_cast<int>(vista_.lineas.size()));
    parte_de_linea_.clear();
    for (int fila = 0; fila < tabla_->rowCount(); ++fila) {
        const LineaMesa& linea = vista_.lineas[static_cast<std::size_t>(fila)];
        const QString producto = QString::fromStdString(linea.producto);
        const QString precio = QString::fromStdString(con_miles(linea.precio));
        tabla_->setItem(fila, 0, new QTableWidgetItem(producto));
        tabla_->setItem(fila, 1, new QTableWidgetItem("$" + precio));
        const QString nombre = QString("Parte de %1, $%2").arg(producto, precio);
        auto* parte = new QSpinBox(tabla_);
        parte->setObjectName(QString("parte_linea_%1").arg(fila));
        parte->setAccessibleName(nombre);
        // The top is later lowered by ajustar_partes to the chosen count, which also pulls a
        // higher value down: a stored 4 with 3 parts shows 3.
        parte->setRange(1, MAXIMO_PARTES);
        // The cell under the box is what a screen reader walking the table
        // reads: it carries the box's name and value.
        auto* celda = new QTableWidgetItem;
        tabla_->setItem(fila, 2, celda);
        auto publicar = [celda, nombre](int valor) {
            celda->setData(Qt::AccessibleTextRole, QString("%1: parte %2").arg(nombre).arg(valor));
        };
        connect(parte, &QSpinBox::valueChanged, this, publicar);
        // A missing or non-positive stored part shows as part 1: nullopt or 0 gives 1, and 2 gives
        // 2.
        parte->setValue(std::max(1, linea.parte.value_or(1)));
        // Called directly because setValue emits nothing when the value stays at 1, which would
        // leave the cell without its text.
        publicar(parte->value());
        tabla_->setCellWidget(fila, 2, parte);
        // Tab goes from the table through the boxes, in row order, to the button.
        QWidget::setTabOrder(parte_de_linea_.empty() ? static_cast<QWidget*>(tabla_) : parte_de_linea_.back(), parte);
        parte_de_linea_.push_back(parte);
    }
    if (!parte_de_linea_.empty()) QWidget::setTabOrder(parte_de_linea_.back(), guardar_);
    ajustar_partes();
}

void DialogoDividir::ajustar_partes()
{
    for (QSpinBox* parte : parte_de_linea_) {
        parte->setMaximum(partes_->value());
        // Line choices count only per product; in equal shares the boxes are disabled but keep
        // their values.
        parte->setEnabled(por_productos_->isChecked());
    }
}

void DialogoDividir::mostrar_partes()
{
    lista_partes_->clear();
    for (const ParteCuenta& p : vista_.division) {
        // For example, part 2 of 3 reads "Parte 2 de 3: " followed by its amount, then whether it
        // carries a ticket number.
        QString texto = QString("Parte %1 de %2: %3").arg(p.parte).arg(p.partes).arg(importe(p.total_centavos));
        texto += p.numero ? QString(" - cobrada (ticket %1)").arg(*p.numero) : QString(" - por cobrar");
        auto* item = new QListWidgetItem(texto, lista_partes_);
        // The part number rides on the item; parte_elegida matches it against vista_.division.
        item->setData(Qt::UserRole, p.parte);
    }
    if (lista_partes_->count() > 0) lista_partes_->setCurrentRow(0);
    const bool hay_partes = !vista_.division.empty();
    // Without a stored split there is no part to pre-bill or charge.
    precuenta_->setEnabled(hay_partes);
    cobrar_->setEnabled(hay_partes);
}

void DialogoDividir::guardar()
{
    std::vector<int> parte_de_linea;
    // One value per row, in row order; the values are sent in equal-share mode too.
    for (QSpinBox* parte : parte_de_linea_) parte_de_linea.push_back(parte->value());
    const Resultado r = guardar_division(db_path_, mesa_.toStdString(), vista_, partes_->value(), iguales_->isChecked(),
                                         parte_de_linea);
    if (!r.ok) {
        entorno_.dialogos.error(this, "Error", "No se pudo dividir la cuenta:\n\n" + QString::fromStdString(r.error));
        return;
    }
    // Rereads the table, so the list shows the parts and totals as stored.
    cargar();
}

const ParteCuenta* DialogoDividir::parte_elegida()
{
    // The returned pointer points into vista_, so it is good only until the next cargar replaces
    // it.
    const QListWidgetItem* item = lista_partes_->currentItem();
    if (item) {
        const int numero = item->data(Qt::UserRole).toInt();
        for (const ParteCuenta& p : vista_.division)
            if (p.parte == numero) return &p;
    }
    // Reached when nothing is selected or when the selected number is no longer in the split.
    entorno_.dialogos.advertencia(this, "Atención", "Elija una parte de la lista.");
    return nullptr;
}

QString DialogoDividir::cliente_de_parte(const ParteCuenta& parte) const
{
    // Joins the client label of the table with the part's number and the count of parts, such as
    // "- Parte 2 de 3".
    return QString("%1 - Parte %2 de %3").arg(etiqueta_cliente(mesa_)).arg(parte.parte).arg(parte.partes);
}

DatosDocumento DialogoDividir::documento_de_parte(const ParteCuenta& parte, std::optional<std::string> metodo) const
{
    DatosDocumento datos;
    // No payment method means a pre-bill; a method means the ticket of a charged part.
    datos.es_precuenta = !metodo;
    datos.cliente = cliente_de_parte(parte).toStdString();
    datos.observacion = vista_.observacion;
    datos.metodo_pago = std::move(metodo);
    datos.total_centavos = parte.total_centavos;
    // An equal share prints as a single line for its cents and is not given the account's
    // discount.
    if (parte.iguales) {
        datos.lineas.push_back(linea_de_cuota(parte.parte, parte.partes, parte.total_centavos));
        return datos;
    }
    datos.descuento = vista_.descuento;
    // Per product, the document lists the lines assigned to this part and carries the account's
    // discount.
    for (const LineaPedido& l : lineas_de_parte(vista_, parte.parte)) datos.lineas.push_back({l.name, l.price});
    return datos;
}

void DialogoDividir::precuenta()
{
    if (const ParteCuenta* parte = parte_elegida())
        generar_documento(this, entorno_, documento_de_parte(*parte, std::nullopt));
}

void DialogoDividir::cobrar()
{
    const ParteCuenta* elegida = parte_elegida();
    if (!elegida) return;
    // Copied because cargar further down replaces vista_, which the pointer points into.
    const ParteCuenta parte = *elegida;
    Dialogos& dialogos = entorno_.dialogos;
    // A stored ticket number marks the part as already charged.
    if (parte.numero) {
        dialogos.informacion(this, "Atención", QString("La parte %1 ya está cobrada.").arg(parte.parte));
        return;
    }
    const std::optional<std::string> metodo = elegir_metodo_pago(this);
    // Cancelling the method choice or the confirmation writes nothing.
    if (!metodo) return;
    const QString pago = QString::fromStdString(*metodo);
    const QString cliente = cliente_de_parte(parte);
    if (!dialogos.pregunta(this, "Confirmar Cobro",
                           QString("¿Cobrar %1 (%2)?\n\nPago: %3").arg(cliente, importe(parte.total_centavos), pago)))
        return;

    Venta venta = venta_de_parte(vista_, parte.parte, *metodo, entorno_.reloj.ahora(), mesa_.toStdString());
    venta.cuenta = cuenta_;
    venta.cliente = cliente.toStdString();
    // What the part charges must reach the kitchen first; a printer that
    // fails keeps its comanda to send again and costs no sale.
    enviar_comandas_mesa(entorno_, this, db_path_, {mesa_.toStdString(), {}, cuenta_, entorno_.reloj.ahora()});
    // Charges the part against vista_, the split as this dialog last read it.
    const Resultado r = cobrar_parte(db_path_, mesa_.toStdString(), vista_, parte.parte, venta);
    if (!r.ok) {
        dialogos.error(this, "Error", "No se pudo cobrar la parte:\n\n" + QString::fromStdString(r.error));
        // After a failure the table is reread; when it has no lines left or is gone, the dialog
        // closes.
        if (!cargar()) close();
        return;
    }
    // The document and the last-part check are taken from vista_ before any reload replaces it.
    const DatosDocumento documento = documento_de_parte(parte, metodo);
    const bool ultima = es_ultima_parte(vista_, parte.parte);
    // The order screen refreshes before the ticket is produced.
    if (al_cambiar_) al_cambiar_();
    // The sale stands whatever happens to its ticket.
    generar_documento(this, entorno_, documento, entero(r.filas.at(0).at(0)));
    // On the last part the dialog closes and deletes itself; otherwise it reloads to show the part
    // as charged.
    if (ultima) {
        dialogos.informacion(this, "Cuenta cobrada",
                             QString("Se cobraron todas las partes. La %1 quedó libre.").arg(etiqueta_mapa(mesa_)));
        close();
        return;
    }
    dialogos.informacion(this, "Parte cobrada", QString("Parte %1 registrada como %2.").arg(parte.parte).arg(pago));
    cargar();
}
