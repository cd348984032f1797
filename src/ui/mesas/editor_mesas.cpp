/*
 * Lets the user lay out tables on one canvas per sector and stores each change in the plan. The
 * constructor builds one tab and one canvas per entry of SECTORES, wires their pointer and
 * keyboard signals, and draws every sector from the store. A left press on a table starts a drag
 * held in arrastre_. Each move shifts or resizes the table's items by the pointer's change since
 * the last event, and the release writes the rounded rectangle. Right-clicks create tables or open
 * a table's menu, and Delete and F2 act on the last selected table. Handlers run inside proteger,
 * and every write is followed by a redraw from the store.
 */
#include "ui/mesas/editor_mesas.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

#include "core/mesas/nombres_mesa.h"
#include "core/mesas/sectores.h"
#include "store/mesas/plano_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/tema.h"

namespace {

// Passed to renombrar_en_plano along with each rename.
const char* const PREFIJO_ERROR = "Error de base de datos: ";

// Every table in the editor is drawn alike and carries the resize handle.
const AspectoMesa ASPECTO_MESA{QColor("#2980b9"), QColor("#1c5980"), true};

// Size in canvas pixels of a table created by right-click, placed with its top-left corner at the
// click.
constexpr long long ANCHO_NUEVA = 100;
constexpr long long ALTO_NUEVA = 60;
// Smallest width and height that a resize can leave.
constexpr qreal LADO_MINIMO = 40;

// Rounds half away from zero, as llround does: 10.5 is stored as 11 and -0.5 as -1.
long long entero_redondo(qreal v) { return std::llround(v); }

// Keeps a window above all others for a while, then lets it sink normally.
void encima_un_momento(QWidget* ventana, int ms)
{
    ventana->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The timer is tied to the window, so it never fires after the window is destroyed.
    QTimer::singleShot(ms, ventana, [ventana] {
        // Changing the flags through the widget would hide the window;
        // the platform window takes them while it stays on screen.
        const Qt::WindowFlags sin = ventana->windowFlags() & ~Qt::WindowStaysOnTopHint;
        ventana->overrideWindowFlags(sin);
        if (QWindow* w = ventana->windowHandle()) w->setFlags(sin);
    });
}

// True for the window itself or any widget inside it; false for null, so focus moving to nothing
// counts as leaving.
bool dentro_de(const QWidget* ventana, const QWidget* w) { return w && (w == ventana || ventana->isAncestorOf(w)); }

QPushButton* boton_menu(const QString& texto, const QString& fondo, const QString& hover, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    // Left-aligned text for the menu's stacked buttons.
    b->setStyleSheet(estilo_boton(fondo, hover) + "QPushButton { text-align: left; }");
    return b;
}

}  // namespace

EditorMesas::EditorMesas(Entorno& entorno, QWidget* root, Consulta consultar)
    : QDialog(root), entorno_(entorno), consultar_(std::move(consultar))
{
    setObjectName("editor_mesas");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Editor de Plano - Mesas Rectangulares");
    setFixedSize(950, 700);
    setWindowModality(Qt::ApplicationModal);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 5, 0, 0);
    capa->setSpacing(0);
    auto* ayuda = new QLabel(
        "Click Derecho: Crear | Click Derecho Mesa: Opciones | Arrastrar: Mover/Redimensionar | Supr: Borrar", this);
    ayuda->setStyleSheet("color: gray;");
    ayuda->setAlignment(Qt::AlignCenter);
    capa->addWidget(ayuda);
    capa->addSpacing(5);

    auto* marco = new QVBoxLayout;
    marco->setContentsMargins(20, 10, 20, 10);
    tabview_ = new QTabWidget(this);
    tabview_->setObjectName("tabview");
    marco->addWidget(tabview_);
    capa->addLayout(marco, 1);

    // One tab per sector, in SECTORES order, titled and named after the sector; canvas_dict_ finds
    // each canvas by that name.
    for (const char* nombre : SECTORES) {
        const QString sector = QString::fromUtf8(nombre);
        auto* pagina = new QWidget(tabview_);
        auto* capa_pagina = new QVBoxLayout(pagina);
        capa_pagina->setContentsMargins(5, 5, 5, 5);
        auto* lienzo = new LienzoMesas(QColor("#e0e0e0"), UsoMesas::Seleccionables, pagina);
        lienzo->setStyleSheet("QGraphicsView { border: 1px solid black; }");
        lienzo->setObjectName("canvas");
        lienzo->setAccessibleName(sector);
        capa_pagina->addWidget(lienzo);
        tabview_->addTab(pagina, sector);
        canvas_dict_[sector] = lienzo;

        // Each canvas signal is handled under proteger, so a failed store call shows an error box
        // and goes no further.
        connect(lienzo, &LienzoMesas::pulsado, this, [this, sector](Qt::MouseButton b, const EventoPuntero& e) {
            proteger([&] { al_pulsar(sector, b, e); });
        });
        connect(lienzo, &LienzoMesas::movido, this,
                [this](Qt::MouseButtons b, const EventoPuntero& e) { proteger([&] { al_mover(b, e); }); });
        connect(lienzo, &LienzoMesas::soltado, this,
                [this](Qt::MouseButton b, const EventoPuntero& e) { proteger([&] { al_soltar(b, e); }); });
        conectar_teclado(lienzo, sector);
    }
    // All sectors are drawn once, after every canvas exists; a failed read shows an error box
    // instead of leaving the constructor.
    proteger([this] {
        for (const auto& [sector, lienzo] : canvas_dict_) cargar_mesas_sector(sector);
    });
}

void EditorMesas::proteger(const std::function<void()>& accion) { atrapar_errores(entorno_.dialogos, this, accion); }

void EditorMesas::conectar_teclado(LienzoMesas* lienzo, const QString& sector)
{
    connect(lienzo, &LienzoMesas::enfocada, this, [this, sector](const QString& grupo) { seleccionar(grupo, sector); });
    // An arrow key is a whole drag: each one is stored as its release would be.
    connect(lienzo, &LienzoMesas::movida_con_teclado, this, [this, sector](const QString& grupo) {
        // The event is empty because soltar_mesa reads only the rectangle that the canvas shows.
        proteger([&] { soltar_mesa({}, grupo, sector, id_de_grupo(grupo)); });
    });
    // The editor's canvas only asks for menus from the keyboard; choosing a
    // table comes as enfocada.
    connect(lienzo, &LienzoMesas::accionada, this,
            [this, sector](const QString& grupo, Qt::MouseButton, const EventoPuntero& e) {
                proteger([&] { menu_mesa(e, id_de_grupo(grupo), sector); });
            });
}

void EditorMesas::seleccionar(const QString& grupo, const QString& sector)
{
    // Remembered for Delete and F2, which act on this table in this sector.
    item_seleccionado_ = grupo;
    sector_activo_ = sector;
    // One table is selected in the whole editor: the other canvases let go
    // of theirs.
    for (const auto& [nombre, lienzo] : canvas_dict_) lienzo->enfocar_mesa(nombre == sector ? grupo : QString());
}

void EditorMesas::cargar_mesas_sector(const QString& sector)
{
    LienzoMesas* lienzo = canvas_dict_.at(sector);
    // Clears and redraws from the store, so the canvas shows the plan exactly as stored.
    lienzo->borrar_todo();
    for (const MesaDelPlano& m : mesas_del_plano(consultar_, sector.toStdString())) {
        const Rectangulo& r = m.rectangulo;
        lienzo->dibujar_mesa(m.id, QString::fromStdString(m.numero), QRectF(r.x, r.y, r.ancho, r.alto), ASPECTO_MESA);
    }
}

void EditorMesas::al_pulsar(const QString& sector, Qt::MouseButton boton, const EventoPuntero& evento)
{
    const QString grupo = grupo_de(canvas_dict_.at(sector)->item_en(evento.pos));
    // A left press away from any table starts nothing; a right press is handled whatever lies
    // under it.
    if (boton == Qt::LeftButton && !grupo.isEmpty()) {
        arrastre_ = Arrastre{grupo, sector, id_de_grupo(grupo)};
        iniciar_accion(evento, grupo, sector);
    } else if (boton == Qt::RightButton) {
        // click_derecho_canvas then creates a table only when no table rectangle contains the
        // point, so a right-click on empty canvas opens just the new-table dialog.
        if (!grupo.isEmpty()) menu_mesa(evento, id_de_grupo(grupo), sector);
        click_derecho_canvas(evento, sector);
    }
}

void EditorMesas::al_mover(Qt::MouseButtons botones, const EventoPuntero& evento)
{
    // Moves count only while the left button is held during a drag that started on a table.
    if (arrastre_ && (botones & Qt::LeftButton)) procesar_accion(evento, arrastre_->grupo, arrastre_->sector);
}

void EditorMesas::al_soltar(Qt::MouseButton boton, const EventoPuntero& evento)
{
    if (boton != Qt::LeftButton || !arrastre_) return;
    // The drag is cleared before storing, so a failure in soltar_mesa still leaves no drag
    // pending.
    const Arrastre fin = *std::exchange(arrastre_, std::nullopt);
    soltar_mesa(evento, fin.grupo, fin.sector, fin.id);
}

void EditorMesas::iniciar_accion(const EventoPuntero& evento, const QString& grupo, const QString& sector)
{
    LienzoMesas* lienzo = canvas_dict_.at(sector);
    lienzo->setFocus();
    seleccionar(grupo, sector);
    // The reference point from which procesar_accion measures the next move.
    last_x_ = evento.pos.x();
    last_y_ = evento.pos.y();
    // A press on the handle resizes and a press anywhere else on the table moves it; the topmost
    // item under the point decides.
    modo_redimensionar_ = tipo_de(lienzo->item_en(evento.pos)) == "handle";
}

void EditorMesas::procesar_accion(const EventoPuntero& evento, const QString& grupo, const QString& sector)
{
    LienzoMesas* lienzo = canvas_dict_.at(sector);
    const qreal dx = evento.pos.x() - last_x_;
    const qreal dy = evento.pos.y() - last_y_;
    if (modo_redimensionar_) {
        // The corner follows the pointer's movements, not its position, and
        // the top-left corner stays put.
        const QRectF r = lienzo->rectangulo(grupo);
        // For example, a table from (10,10) to (110,70) dragged 80 to the left: 110-80=30 is below
        // 10+40=50, so the right edge stops at 50 and the width at LADO_MINIMO.
        const qreal nx2 = std::max(r.right() + dx, r.left() + LADO_MINIMO);
        const qreal ny2 = std::max(r.bottom() + dy, r.top() + LADO_MINIMO);
        lienzo->redimensionar_mesa(grupo, QRectF(r.topLeft(), QPointF(nx2, ny2)));
    } else {
        // Shifts all of the table's items by the change since the last event.
        lienzo->mover_mesa(grupo, {dx, dy});
    }
    // Updated after each step, so the next move is measured from here and not from the press.
    last_x_ = evento.pos.x();
    last_y_ = evento.pos.y();
}

void EditorMesas::soltar_mesa(const EventoPuntero&, const QString& grupo, const QString& sector, long long id)
{
    // Stores the rectangle the canvas now shows, rounded to whole pixels; nothing is written
    // during the drag itself.
    const QRectF r = canvas_dict_.at(sector)->rectangulo(grupo);
    mover_en_plano(consultar_, id,
                   {entero_redondo(r.left()), entero_redondo(r.top()), entero_redondo(r.width()),
                    entero_redondo(r.height())});
}

void EditorMesas::click_derecho_canvas(const EventoPuntero& evento, const QString& sector)
{
    // Any table rectangle under the point means the click was on a table, so no new table is
    // offered.
    for (QGraphicsItem* item : canvas_dict_.at(sector)->items_en(evento.pos))
        if (tipo_de(item) == "mesa") return;
    crear_mesa(evento, sector);
}

std::optional<QString> EditorMesas::conflicto_de_nombre(const QString& nombre, std::optional<long long> propia)
{
    const std::string buscado = nombre.toStdString();
    const std::vector<MesaDelPlano> mesas = nombres_del_plano(consultar_);
    // When renaming, the table's own entry is skipped, so keeping its current name is no conflict.
    auto otra = [&](const MesaDelPlano& m) { return !propia || m.id != *propia; };
    // Exact duplicates are reported first, with their own message, before names that read as the
    // same number.
    for (const MesaDelPlano& m : mesas)
        if (otra(m) && m.numero == buscado) return QString("La mesa '%1' ya existe.").arg(nombre);
    // Names that read as the same number would share their parked orders.
    for (const MesaDelPlano& m : mesas)
        if (otra(m) && mismo_numero(m.numero, buscado))
            return QString("La mesa '%1' se confunde con la mesa '%2'.").arg(nombre, QString::fromStdString(m.numero));
    return std::nullopt;
}

void EditorMesas::crear_mesa(const EventoPuntero& evento, const QString& sector)
{
    // Non-blocking: open below returns at once, the save runs from the button, and the dialog
    // deletes itself when closed.
    auto* dialogo = new QDialog(this);
    dialogo->setObjectName("nueva_mesa");
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowTitle("Nueva Mesa");
    dialogo->resize(300, 180);

    auto* capa = new QVBoxLayout(dialogo);
    capa->setContentsMargins(0, 20, 0, 0);
    capa->setSpacing(0);
    auto* etiqueta = new QLabel(QString("Nombre/Número para mesa\n%1").arg(sector), dialogo);
    etiqueta->setFont(QFont("Arial", 14, QFont::Bold));
    etiqueta->setAlignment(Qt::AlignCenter);
    capa->addWidget(etiqueta);
    capa->addSpacing(10 + 5);
    auto* campo = new QLineEdit(dialogo);
    campo->setObjectName("entry_nombre");
    campo->setAccessibleName(etiqueta->text());
    campo->setFixedWidth(200);
    capa->addWidget(campo, 0, Qt::AlignHCenter);
    capa->addSpacing(5 + 15);
    auto* boton = new QPushButton("Crear mesa", dialogo);
    boton->setObjectName("boton_crear");
    boton->setDefault(true);  // Return anywhere in the dialog presses it
    capa->addWidget(boton, 0, Qt::AlignHCenter);
    capa->addSpacing(15);
    capa->addStretch();

    const QPoint punto = evento.pos;
    auto guardar = [this, dialogo, campo, punto, sector] {
        const QString escrito = campo->text().trimmed();
        // An empty name keeps the dialog open with a warning.
        if (escrito.isEmpty()) {
            entorno_.dialogos.advertencia(dialogo, "Atención", "Ingrese un nombre para la mesa.");
            return;
        }
        // The normalised name is the one that is checked and stored.
        const QString nombre = normalizar_nombre_mesa(escrito);
        if (auto motivo = conflicto_de_nombre(nombre, std::nullopt)) {
            entorno_.dialogos.error(dialogo, "Mesa existente", *motivo);
            return;
        }
        // The new table's top-left corner is the click point, with size ANCHO_NUEVA by ALTO_NUEVA.
        agregar_al_plano(consultar_, nombre.toStdString(), {punto.x(), punto.y(), ANCHO_NUEVA, ALTO_NUEVA},
                         sector.toStdString());
        // Closed only after the write succeeds; a thrown error leaves the dialog open for another
        // try.
        dialogo->close();
        cargar_mesas_sector(sector);
    };
    connect(boton, &QPushButton::clicked, dialogo, [this, guardar] { proteger(guardar); });

    // Kept above all other windows for 200 ms, then stacked normally.
    encima_un_momento(dialogo, 200);
    dialogo->open();
    dialogo->raise();
    dialogo->activateWindow();
    campo->setFocus();
}

void EditorMesas::menu_mesa(const EventoPuntero& evento, long long id, const QString& sector)
{
    // A frameless tool window at the pointer's screen position; it is closed and deleted after
    // either action or when it loses focus.
    auto* menu = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    menu->setObjectName("menu_mesa");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFixedSize(180, 80);
    menu->move(evento.global);

    auto* capa = new QVBoxLayout(menu);
    capa->setContentsMargins(2, 2, 2, 2);
    auto* marco = new QFrame(menu);
    marco->setObjectName("marco");
    marco->setStyleSheet("QFrame#marco { background: #2b2b2b; border-radius: 10px; }");
    capa->addWidget(marco);
    auto* botones = new QVBoxLayout(marco);
    botones->setContentsMargins(5, 2, 5, 2);
    botones->setSpacing(4);
    auto* renombrar = boton_menu("✏️ Cambiar nombre", COLOR_ACENTO, COLOR_ACENTO_HOVER, marco);
    renombrar->setObjectName("boton_cambiar_nombre");
    auto* eliminar = boton_menu("🗑️ Eliminar mesa", "#aa3333", "#882222", marco);
    eliminar->setObjectName("boton_eliminar_mesa");
    botones->addWidget(renombrar);
    botones->addWidget(eliminar);

    connect(renombrar, &QPushButton::clicked, menu, [this, menu, id, sector] {
        // Closed before the action runs, so the action's dialogs open with the menu already gone.
        menu->close();
        proteger([&] { cambiar_nombre_mesa(id, sector); });
    });
    connect(eliminar, &QPushButton::clicked, menu, [this, menu, id, sector] {
        menu->close();
        proteger([&] { eliminar_mesa_click(id, sector); });
    });
    // Closes as soon as the focus leaves it, for instance on a click elsewhere.
    connect(qApp, &QApplication::focusChanged, menu, [menu](QWidget* antes, QWidget* ahora) {
        if (dentro_de(menu, antes) && !dentro_de(menu, ahora)) menu->close();
    });

    menu->show();
    menu->activateWindow();
    // Focus must start inside the menu, because the focusChanged handler closes it only when focus
    // moves from inside to outside.
    renombrar->setFocus();
}

void EditorMesas::cambiar_nombre_mesa(long long id, const QString& sector)
{
    const std::optional<std::string> actual = nombre_del_plano(consultar_, id);
    // A table that is no longer in the plan is left alone.
    if (!actual) return;
    const QString nombre = QString::fromStdString(*actual);
    const auto respuesta =
        entorno_.dialogos.pedir_texto(this, "Cambiar nombre", QString("Nuevo nombre para la mesa '%1':").arg(nombre));
    // Cancelling or giving an empty answer changes nothing.
    if (!respuesta || respuesta->isEmpty()) return;
    const QString nuevo = normalizar_nombre_mesa(*respuesta);
    // The table's own id is excluded, so renaming it to its current name passes the check.
    if (auto motivo = conflicto_de_nombre(nuevo, id)) {
        entorno_.dialogos.error(this, "Error", *motivo);
        return;
    }
    renombrar_en_plano(entorno_.rutas.DB_PATH, id, nuevo.toStdString(), PREFIJO_ERROR);
    cargar_mesas_sector(sector);
}

bool EditorMesas::avisar_pedido_guardado(long long id)
{
    // A name coming back means the table has a parked order and must not be deleted.
    const std::optional<std::string> nombre = nombre_con_pedido(consultar_, id);
    if (!nombre) return false;
    entorno_.dialogos.advertencia(this, "Atención",
                                  QString("La mesa '%1' tiene un pedido guardado. Finalícelo antes de eliminarla.")
                                      .arg(QString::fromStdString(*nombre)));
    return true;
}

bool EditorMesas::borrar_mesa(long long id, const QString& pregunta)
{
    // Checked before asking, so a table with a parked order is never offered for deletion.
    if (avisar_pedido_guardado(id)) return false;
    if (!entorno_.dialogos.pregunta(this, "Eliminar", pregunta)) return false;
    // Succeeds unless quitar_del_plano returns true and a parked order is then found for the id;
    // in that case the warning is shown and false is returned, so callers do not redraw.
    return !(quitar_del_plano(consultar_, id) && avisar_pedido_guardado(id));
}

void EditorMesas::eliminar_mesa_click(long long id, const QString& sector)
{
    if (borrar_mesa(id, "¿Eliminar esta mesa?")) cargar_mesas_sector(sector);
}

void EditorMesas::eliminar_mesa_teclado()
{
    if (item_seleccionado_.isEmpty()) return;
    // Taken before the confirmation dialog, from the table that is being deleted.
    const QString sector = sector_activo_;
    if (!borrar_mesa(id_de_grupo(item_seleccionado_), "¿Borrar esta mesa?")) return;
    cargar_mesas_sector(sector);
    // The deleted table is no longer selected, so a second Delete does nothing.
    item_seleccionado_.clear();
}

void EditorMesas::renombrar_mesa_teclado()
{
    if (!item_seleccionado_.isEmpty()) cambiar_nombre_mesa(id_de_grupo(item_seleccionado_), sector_activo_);
}

void EditorMesas::keyPressEvent(QKeyEvent* evento)
{
    // Fields and canvases leave Delete and F2 to the window, so they work
    // from anywhere in the editor, on the selected table.
    if (evento->key() == Qt::Key_Delete) {
        proteger([this] { eliminar_mesa_teclado(); });
        return;
    }
    if (evento->key() == Qt::Key_F2) {
        proteger([this] { renombrar_mesa_teclado(); });
        return;
    }
    QDialog::keyPressEvent(evento);
}
