/*
 * Builds the printer settings dialog: text fields for the three destinations, combos for the paper
 * profile, two check boxes and one combo per category for its comanda destination. The constructor
 * loads the settings file into the form through mostrar and the categories through
 * construir_destinos. ajustes turns the form back into AjustesImpresora. guardar, probar and
 * abrir_cajon each call it first, so a malformed destination throws before anything is sent or
 * written. The button handlers run inside atrapar_errores, which turns those exceptions into a
 * dialog. envio_ carries the file's waits and state query through this round trip unchanged.
 */
#include "ui/impresion/impresoras.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/impresion/prueba_impresora.h"
#include "store/impresion/impresoras_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/combo_accesible.h"
#include "ui/impresion/impresion_ticket.h"

namespace {

// The order must follow PerfilImpresora::Corte's values, because mostrar and ajustes convert
// between the combo index and the enum with a plain cast.
const char* const CORTES[] = {"total", "parcial", "ninguno"};

// Items are added in the given order; callers that read currentIndex depend on that order.
QComboBox* lista(QWidget* padre, const char* nombre, std::initializer_list<const char*> opciones)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    for (const char* o : opciones) c->addItem(o);
    return c;
}

// Used for the kitchen and bar fields. Each gets an accessible name, and the placeholder shows the
// three accepted destination forms.
QLineEdit* campo_destino(QWidget* padre, const char* nombre, const QString& nombre_accesible)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setAccessibleName(nombre_accesible);
    e->setPlaceholderText("tcp:192.168.0.50:9100, dispositivo:/dev/usb/lp0 o cola:NOMBRE");
    return e;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(nombre);
    return c;
}

}  // namespace

DialogoImpresoras::DialogoImpresoras(QWidget* padre, Entorno& entorno, std::string cuenta)
    : QDialog(padre), entorno_(entorno), cuenta_(std::move(cuenta))
{
    instalar_combo_accesible();
    setWindowTitle("🖨️ Impresoras");
    nombre_ = new QLineEdit(this);
    nombre_->setObjectName("entry_nombre_cafe");
    destino_ = new QLineEdit(this);
    destino_->setObjectName("entry_impresora_tickets");
    destino_->setPlaceholderText("tcp:192.168.0.50:9100, dispositivo:/dev/usb/lp0 o cola:NOMBRE");
    cocina_ = campo_destino(this, "entry_impresora_cocina", "Impresora de Cocina");
    barra_ = campo_destino(this, "entry_impresora_barra", "Impresora de Barra");
    // ajustes parses the current text with toInt, so these items must stay numeric. A saved column
    // count that is not listed leaves the combo on its previous item, at first "32".
    columnas_ = lista(this, "combo_columnas", {"32", "42", "48"});
    // ajustes reads index 1 as cp858 and any other index as cp850, so "858" must stay second.
    tabla_ = lista(this, "combo_tabla", {"850", "858"});
    corte_ = lista(this, "combo_corte", {CORTES[0], CORTES[1], CORTES[2]});
    cajon_ = casilla(this, "check_cajon", "Hay un cajón de dinero conectado a la impresora");
    abrir_documentos_ = casilla(this, "check_abrir_documentos", "Abrir también el PDF en el visor");

    auto* formulario = new QFormLayout;
    formulario->addRow("Nombre del café", nombre_);
    formulario->addRow("Impresora de tickets", destino_);
    formulario->addRow(new QLabel("Vacío: sin impresora de tickets (solo el PDF).", this));
    formulario->addRow("Impresora de Cocina", cocina_);
    formulario->addRow("Impresora de Barra", barra_);
    formulario->addRow(new QLabel("Vacías: esta terminal no imprime comandas.", this));
    formulario->addRow("Columnas", columnas_);
    formulario->addRow("Tabla de caracteres", tabla_);
    formulario->addRow("Corte del papel", corte_);
    formulario->addRow(cajon_);
    formulario->addRow(abrir_documentos_);

    auto* btn_probar = new QPushButton("Probar impresora", this);
    btn_probar->setObjectName("btn_probar_impresora");
    auto* btn_cajon = new QPushButton("Abrir cajón", this);
    btn_cajon->setObjectName("btn_abrir_cajon");
    auto* acciones = new QHBoxLayout;
    acciones->addWidget(btn_probar);
    acciones->addWidget(btn_cajon);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    botones->button(QDialogButtonBox::Save)->setText("Guardar");
    botones->button(QDialogButtonBox::Save)->setObjectName("btn_guardar_impresora");
    botones->button(QDialogButtonBox::Close)->setText("Cerrar");

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addWidget(construir_destinos());
    capa->addLayout(acciones);
    capa->addWidget(botones);

    // Qt aborts when an exception leaves a handler.
    auto atender = [this](void (DialogoImpresoras::*accion)()) {
        // The member pointer lets one helper serve probar, abrir_cajon and guardar. reject is
        // connected directly, without this wrapper.
        return [this, accion] { atrapar_errores(entorno_.dialogos, this, [this, accion] { (this->*accion)(); }); };
    };
    connect(btn_probar, &QPushButton::clicked, this, atender(&DialogoImpresoras::probar));
    connect(btn_cajon, &QPushButton::clicked, this, atender(&DialogoImpresoras::abrir_cajon));
    connect(botones, &QDialogButtonBox::accepted, this, atender(&DialogoImpresoras::guardar));
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // With an invalid settings file the form shows defaults and only warns. Pressing Guardar then
    // writes those defaults, envio_'s included, over the file.
    try {
        mostrar(leer_ajustes_impresora(entorno_.rutas.CONFIG_PATH));
    } catch (const std::exception& e) {
        mostrar(AjustesImpresora{});
        entorno_.dialogos.advertencia(this, "Atención",
                                      "Los ajustes de la impresora no son válidos y se muestran los de fábrica:\n"
                                          + QString::fromUtf8(e.what()));
    }
}

QWidget* DialogoImpresoras::construir_destinos()
{
    auto* grupo = new QGroupBox("Comandas: destino de cada categoría", this);
    grupo->setObjectName("grupo_destinos");
    auto* filas = new QFormLayout;
    // A failed read leaves categorias_ empty. The group then says "No hay categorías.", and
    // guardar passes an empty list to guardar_destinos_categoria.
    try {
        categorias_ = leer_destinos_categoria(entorno_.rutas);
    } catch (const std::exception& e) {
        entorno_.dialogos.error(this, "Error",
                                "No se pudieron leer los destinos de las categorías:\n" + QString::fromUtf8(e.what()));
    }
    for (const DestinoCategoria& d : categorias_) {
        const QString categoria = QString::fromStdString(d.categoria);
        auto* combo = lista(this, "combo_destino", {"Ninguno", "Cocina", "Barra"});
        combo->setObjectName("combo_destino_" + QString::number(d.categoria_id));
        combo->setAccessibleName("Destino de " + categoria);
        // nullopt selects index 0, "Ninguno"; a destination selects its enum value plus one, so
        // enum value 0 becomes index 1, "Cocina". destinos() inverts this through
        // DESTINOS_COMANDA[elegido - 1].
        combo->setCurrentIndex(d.destino ? static_cast<int>(*d.destino) + 1 : 0);
        auto* rotulo = new QLabel(categoria, this);
        // Plain text shows a category name literally even if it contains markup characters.
        rotulo->setTextFormat(Qt::PlainText);
        rotulo->setBuddy(combo);
        filas->addRow(rotulo, combo);
        destinos_.push_back(combo);
    }
    if (categorias_.empty()) filas->addRow(new QLabel("No hay categorías.", this));
    // Many categories scroll instead of stretching the window.
    auto* contenido = new QWidget;
    contenido->setLayout(filas);
    auto* desplazable = new QScrollArea(grupo);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(contenido);
    desplazable->setMaximumHeight(220);
    auto* capa = new QVBoxLayout(grupo);
    capa->addWidget(desplazable);
    return grupo;
}

std::vector<DestinoCategoria> DialogoImpresoras::destinos() const
{
    // destinos_ was filled in the same order as categorias_, one combo per category, so index i
    // pairs them. Starting from a copy keeps each category's other fields.
    std::vector<DestinoCategoria> d = categorias_;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const int elegido = destinos_[i]->currentIndex();
        // Index 0 means no destination; index k > 0 maps to DESTINOS_COMANDA[k - 1], so "Cocina"
        // at index 1 reads DESTINOS_COMANDA[0].
        d[i].destino = elegido > 0 ? std::optional(DESTINOS_COMANDA[elegido - 1]) : std::nullopt;
    }
    return d;
}

void DialogoImpresoras::mostrar(const AjustesImpresora& a)
{
    nombre_->setText(QString::fromStdString(a.nombre_cafe));
    destino_->setText(QString::fromStdString(texto_destino(a.destino)));
    cocina_->setText(QString::fromStdString(texto_destino(a.cocina)));
    barra_->setText(QString::fromStdString(texto_destino(a.barra)));
    columnas_->setCurrentText(QString::number(a.perfil.columnas));
    tabla_->setCurrentText(a.perfil.tabla == TablaCodigos::cp858 ? "858" : "850");
    corte_->setCurrentIndex(static_cast<int>(a.perfil.corte));
    cajon_->setChecked(a.perfil.cajon);
    abrir_documentos_->setChecked(a.abrir_documentos);
    // envio_ has no field on the form; it is stored here so ajustes can put it back.
    envio_ = a.envio;
}

AjustesImpresora DialogoImpresoras::ajustes() const
{
    AjustesImpresora a;
    // Each text is trimmed, so a field holding only spaces reads as empty.
    a.nombre_cafe = nombre_->text().trimmed().toStdString();
    a.destino = leer_destino(destino_->text().trimmed().toStdString());
    a.cocina = leer_destino(cocina_->text().trimmed().toStdString(), "impresora_cocina");
    a.barra = leer_destino(barra_->text().trimmed().toStdString(), "impresora_barra");
    a.perfil.columnas = columnas_->currentText().toInt();
    a.perfil.tabla = tabla_->currentIndex() == 1 ? TablaCodigos::cp858 : TablaCodigos::cp850;
    a.perfil.corte = static_cast<PerfilImpresora::Corte>(corte_->currentIndex());
    a.perfil.cajon = cajon_->isChecked();
    a.abrir_documentos = abrir_documentos_->isChecked();
    a.envio = envio_;
    // Runs after every field, envio included, is set, so it works on the final values.
    a.repartir_envio();
    return a;
}

void DialogoImpresoras::guardar()
{
    // The file's settings are checked before anything is written.
    const AjustesImpresora a = ajustes();
    // Category destinations are written first and this terminal's file second. If the second write
    // throws, the first stays written and the dialog stays open, because accept is never reached.
    guardar_destinos_categoria(entorno_.rutas, destinos());
    guardar_ajustes_impresora(entorno_.rutas.CONFIG_PATH, a);
    entorno_.dialogos.informacion(this, "Éxito",
                                  "Ajustes de las impresoras guardados para esta terminal; los destinos de las "
                                  "categorías, para todas.");
    accept();
}

void DialogoImpresoras::probar()
{
    // The test uses the form as it stands, not the saved file, so a destination can be tried
    // before Guardar.
    const AjustesImpresora a = ajustes();
    if (!a.destino.configurado()) {
        entorno_.dialogos.advertencia(this, "Atención", "Indique primero la impresora de tickets.");
        return;
    }
    imprimir_con_reintento(entorno_, this, a.destino, codificar_prueba_impresora(a.nombre_cafe, a.perfil),
                           "la hoja de prueba");
}

void DialogoImpresoras::abrir_cajon()
{
    const AjustesImpresora a = ajustes();
    if (!a.destino.configurado()) {
        entorno_.dialogos.advertencia(this, "Atención", "Indique primero la impresora de tickets.");
        return;
    }
    // The pulse goes whatever the drawer setting says: asking is the point.
    const std::string pulso = DocumentoImpresora(a.perfil).inicializar().abrir_cajon().bytes();
    // The opening is logged for cuenta_ only when the pulse was sent; closing the failure dialog
    // logs nothing.
    if (imprimir_con_reintento(entorno_, this, a.destino, pulso, "la orden de abrir el cajón"))
        registrar_apertura_cajon(entorno_.rutas, entorno_.reloj, cuenta_);
}

void agregar_impresoras(QMenu& menu, QWidget* ventana, Entorno& entorno, const std::string& cuenta)
{
    QAction* accion = menu.addAction("🖨️ Impresoras");
    accion->setObjectName("accion_impresoras");
    // The modal dialog lives only for this slot call. entorno is captured by reference and must
    // outlive the action, while cuenta is copied.
    QObject::connect(accion, &QAction::triggered, ventana, [ventana, &entorno, cuenta] {
        DialogoImpresoras dialogo(ventana, entorno, cuenta);
        dialogo.exec();
    });
}

QString texto_aperturas_sin_venta(const Rutas& rutas, const std::string& fecha)
{
    // The number is aperturas_cajon_del_dia's count for `fecha`.
    return "Aperturas sin venta: " + QString::number(aperturas_cajon_del_dia(rutas, fecha));
}
