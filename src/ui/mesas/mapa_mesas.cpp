/*
 * Builds the waiter's table map as a dialog with one LienzoMesas tab per sector, each filled once
 * at construction and never refreshed afterwards. A mouse press on a canvas, or a keyboard press
 * the canvas reports as accionada, reaches actuar, which looks the table up by id in mesas_ and
 * hands its number and stored state to the left-press or right-press callback. The order screen
 * answers a right press by calling abrir_menu_mesa, which rebuilds the single shared QMenu with
 * entries bound to that table's number. Every callback runs inside atrapar_errores with the map as
 * parent.
 */
#include "ui/mesas/mapa_mesas.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/mesas/nombres_mesa.h"
#include "core/mesas/sectores.h"
#include "store/mesas/mesas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/comun/tema.h"
#include "ui/mesas/lienzo_mesas.h"

namespace {

// The stored state picks the fill: "libre" and "ocupada" each have their own colour, and any other
// string, an empty one included, falls through to the third.
QColor color_de_estado(const QString& estado)
{
    if (estado == "libre") return QColor("#2ecc71");
    if (estado == "ocupada") return QColor("#e74c3c");
    return QColor("#f1c40f");
}

}  // namespace

MapaMesas::MapaMesas(Entorno& entorno, QWidget* owner, Consulta db_query)
    : QDialog(owner), entorno_(entorno), db_query_(std::move(db_query))
{
    setObjectName("mapa_mesas");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Seleccionar Mesa");
    // The size is fixed and the canvases never scroll, so a table stored beyond the area a tab
    // leaves stays out of reach of the mouse.
    setFixedSize(950, 750);
    setWindowModality(Qt::ApplicationModal);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 10, 0, 0);
    capa->setSpacing(0);
    auto* titulo = new QLabel("Seleccione una mesa para cargar el pedido", this);
    titulo->setFont(QFont("Arial", 16, QFont::Bold));
    titulo->setAlignment(Qt::AlignCenter);
    capa->addWidget(titulo);
    capa->addSpacing(10);

    auto* marco = new QVBoxLayout;
    marco->setContentsMargins(20, 10, 20, 10);
    auto* tabview = new QTabWidget(this);
    tabview->setObjectName("tabview");
    marco->addWidget(tabview);
    capa->addLayout(marco, 1);

    // Each sector gets its own canvas, keyed in canvas_ by its name; the lambdas capture the name
    // by value, so every tab reports presses against its own canvas.
    for (const char* nombre : SECTORES) {
        const QString sector = QString::fromUtf8(nombre);
        auto* lienzo = new LienzoMesas(QColor("#1e1e1e"), UsoMesas::Botones, tabview);
        lienzo->setObjectName(sector);
        lienzo->setAccessibleName(sector);
        lienzo->setFrameShape(QFrame::NoFrame);
        tabview->addTab(lienzo, sector);
        canvas_[sector] = lienzo;
        // Mouse presses carry canvas coordinates, so al_pulsar must still find which table, if
        // any, lies under the pointer.
        connect(lienzo, &LienzoMesas::pulsado, this, [this, sector](Qt::MouseButton b, const EventoPuntero& e) {
            atrapar_errores(entorno_.dialogos, this, [&] { al_pulsar(sector, b, e); });
        });
        // Keyboard presses already name the table, so they skip the hit test and go straight to
        // actuar with the table's centre as the screen point.
        connect(lienzo, &LienzoMesas::accionada, this,
                [this](const QString& grupo, Qt::MouseButton b, const EventoPuntero& e) {
                    atrapar_errores(entorno_.dialogos, this, [&] { actuar(grupo, b, e.global); });
                });
        // This is the only load, so the colours and states stay as they were when the map opened.
        cargar_sector(sector);
    }

    mesa_menu_ = new QMenu(this);
    mesa_menu_->setObjectName("mesa_menu");
    mesa_menu_->setTearOffEnabled(false);
}

void MapaMesas::cargar_sector(const QString& sector)
{
    // A failed read yields no rows: the tab stays empty.
    for (const MesaEnMapa& m : mesas_del_sector(db_query_, sector.toStdString())) {
        const long long id = m.id;
        const Mesa mesa{QString::fromStdString(m.numero), QString::fromStdString(m.estado)};
        const QRectF rect(m.x, m.y, m.ancho, m.alto);
        // The outline is always white and the state doubles as the description read out after the
        // label.
        canvas_.at(sector)->dibujar_mesa(id, etiqueta_mapa(mesa.numero), rect,
                                         AspectoMesa{color_de_estado(mesa.estado), Qt::white}, mesa.estado);
        mesas_[id] = mesa;
    }
}

void MapaMesas::al_pulsar(const QString& sector, Qt::MouseButton boton, const EventoPuntero& evento)
{
    // The label and the handle share the rectangle's group tag, so a hit on any of them names the
    // table; a press that hits no table item gives an empty tag and is ignored.
    const QString grupo = grupo_de(canvas_.at(sector)->item_en(evento.pos));
    if (!grupo.isEmpty()) actuar(grupo, boton, evento.global);
}

void MapaMesas::actuar(const QString& grupo, Qt::MouseButton boton, const QPoint& global_pos)
{
    // A copy, in case a callback deletes the map.
    const Mesa mesa = mesas_.at(id_de_grupo(grupo));
    // Only the left and right buttons act, and only when their callback was set; any other button
    // does nothing. mesas_.at throws for an id never loaded.
    if (boton == Qt::LeftButton && al_seleccionar_)
        al_seleccionar_(mesa.numero);
    else if (boton == Qt::RightButton && al_menu_)
        al_menu_(global_pos, mesa.numero, mesa.estado);
}

void MapaMesas::abrir_menu_mesa(const QPoint& global_pos, const QString& numero, const QString& estado,
                                const AccionesMenu& acciones)
{
    // Free or other states return before touching the menu, so nothing pops up.
    if (estado != "ocupada") return;
    // Clearing drops the previous table's entries and their connections before the new ones are
    // added.
    mesa_menu_->clear();
    mesa_menu_->addAction("GESTIONAR MESA " + sin_atajos(numero))->setEnabled(false);
    mesa_menu_->addSeparator();
    // These three entries are always added; an empty action only makes its entry do nothing when
    // triggered.
    anadir_entrada("➕ Ver / Agregar Pedido", acciones.ver_agregar, numero);
    anadir_entrada("🧾 Emitir Precuenta", acciones.emitir_precuenta, numero);
    anadir_entrada("📄 Finalizar y Cobrar", acciones.finalizar, numero);
    for (const auto& [texto, accion] :
         {std::pair{"↔️ Mover a otra mesa", acciones.mover}, std::pair{"🔗 Unir con otra mesa", acciones.unir},
          std::pair{"✂️ Dividir cuenta", acciones.dividir}})
        if (accion) anadir_entrada(QString::fromUtf8(texto), accion, numero);
    // hay_pendientes is asked only when both it and enviar_pendientes are set, so a missing check
    // hides the entry.
    if (acciones.enviar_pendientes && acciones.hay_pendientes && acciones.hay_pendientes(numero))
        anadir_entrada("📨 Enviar pendientes", acciones.enviar_pendientes, numero);
    if (acciones.anular_linea) anadir_entrada("✖ Anular línea", acciones.anular_linea, numero);
    if (acciones.reimprimir_comanda) anadir_entrada("🔁 Reimprimir comanda", acciones.reimprimir_comanda, numero);
    // popup does not block: the entries act later, through the connections made in anadir_entrada.
    mesa_menu_->popup(global_pos);
}

void MapaMesas::anadir_entrada(const QString& texto, const AccionMesa& accion, const QString& numero)
{
    QAction* entrada = mesa_menu_->addAction(texto);
    // The action and the number are captured by value, so the entry still works after the
    // AccionesMenu passed to abrir_menu_mesa is gone.
    connect(entrada, &QAction::triggered, this, [this, accion, numero] {
        if (accion) atrapar_errores(entorno_.dialogos, this, [&] { accion(numero); });
    });
}
