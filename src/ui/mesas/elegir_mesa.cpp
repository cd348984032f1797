/*
 * Builds the table picker, with one canvas per sector. Each canvas is filled from the database
 * during construction, and the ids of the choosable tables are kept in elegibles_. Mouse presses
 * and key or accessibility presses on a table all reach elegir. elegir looks the table up in that
 * map, closes the dialog and only then runs the callback set through al_elegir. If no callback has
 * been set, choosing a table just closes the picker.
 */
#include "ui/mesas/elegir_mesa.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/mesas/nombres_mesa.h"
#include "core/mesas/sectores.h"
#include "store/mesas/mesas_datos.h"
#include "ui/comun/atrapar_errores.h"
#include "ui/mesas/lienzo_mesas.h"

ElegirMesa::ElegirMesa(Entorno& entorno, QWidget* owner, const Consulta& db_query, const QString& titulo,
                       const QString& estado, const QString& excluida)
    : QDialog(owner), entorno_(entorno), estado_(estado), excluida_(excluida)
{
    setObjectName("elegir_mesa");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    resize(950, 750);
    setWindowModality(Qt::ApplicationModal);

    auto* capa = new QVBoxLayout(this);
    auto* encabezado = new QLabel(titulo, this);
    encabezado->setTextFormat(Qt::PlainText);
    encabezado->setFont(QFont("Arial", 16, QFont::Bold));
    encabezado->setAlignment(Qt::AlignCenter);
    capa->addWidget(encabezado);

    auto* pestanas = new QTabWidget(this);
    pestanas->setObjectName("pestanas_mesas");
    pestanas->setAccessibleName("Sectores");
    capa->addWidget(pestanas, 1);
    for (const char* nombre : SECTORES) {
        const QString sector = QString::fromUtf8(nombre);
        // In Botones use, Return or Space on a focused table emits accionada with the left button,
        // and the arrow keys step from table to table instead of moving them.
        auto* lienzo = new LienzoMesas(QColor("#1e1e1e"), UsoMesas::Botones, pestanas);
        lienzo->setObjectName(sector);
        lienzo->setAccessibleName(sector);
        lienzo->setFrameShape(QFrame::NoFrame);
        pestanas->addTab(lienzo, sector);
        canvas_[sector] = lienzo;
        // The press is resolved to the topmost item at its scene point. The rectangle and the
        // label both carry the group tag. Empty floor gives an empty group, which elegir ignores.
        connect(lienzo, &LienzoMesas::pulsado, this, [this, lienzo](Qt::MouseButton b, const EventoPuntero& e) {
            if (b == Qt::LeftButton) elegir(grupo_de(lienzo->item_en(e.pos)));
        });
        connect(lienzo, &LienzoMesas::accionada, this,
                [this](const QString& grupo, Qt::MouseButton b, const EventoPuntero&) {
                    // accionada also carries the menu key as a right press. Only left presses
                    // choose, so the menu key does nothing here.
                    if (b == Qt::LeftButton) elegir(grupo);
                });
        // The read has to come after the canvas is stored, because cargar_sector draws through
        // canvas_.at(sector).
        cargar_sector(db_query, sector);
    }

    auto* cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("btn_cancelar_eleccion");
    cancelar->setAccessibleName("Cancelar");
    connect(cancelar, &QPushButton::clicked, this, &QDialog::close);
    capa->addWidget(cancelar, 0, Qt::AlignRight);
}

void ElegirMesa::cargar_sector(const Consulta& db_query, const QString& sector)
{
    for (const MesaEnMapa& m : mesas_del_sector(db_query, sector.toStdString())) {
        const long long id = m.id;
        const QString numero = QString::fromStdString(m.numero);
        const QString estado = QString::fromStdString(m.estado);
        // With estado_ "libre" and excluida_ "5": free table 5 is grey, occupied table 7 is grey,
        // and free table 7 is green and choosable. If estado_ were another state, its choosable
        // tables would be drawn red.
        const bool elegible = estado == estado_ && numero != excluida_;
        const QColor relleno = !elegible           ? QColor("#555555")
                               : estado == "libre" ? QColor("#2ecc71")
                                                   : QColor("#e74c3c");
        const QRectF rect(m.x, m.y, m.ancho, m.alto);
        // A choosable table's description is its state; every other table reads "no disponible".
        canvas_.at(sector)->dibujar_mesa(id, etiqueta_mapa(numero), rect, AspectoMesa{relleno, Qt::white},
                                         elegible ? estado : QString("no disponible"));
        // Only choosable ids are stored, so elegir can refuse a grey table by lookup alone.
        if (elegible) elegibles_[id] = numero;
    }
}

void ElegirMesa::elegir(const QString& grupo)
{
    if (grupo.isEmpty()) return;
    // id_de_grupo takes the part after the underscore, so "m_12" gives 12.
    const auto mesa = elegibles_.find(id_de_grupo(grupo));
    if (mesa == elegibles_.end()) return;
    // Copies: the callback runs after the picker is gone.
    const QString numero = mesa->second;
    const Eleccion accion = al_elegir_;
    close();
    // close() only schedules the deletion, so parentWidget() and entorno_ can still be read here.
    // Errors thrown by the callback are reported against the owner window.
    if (accion) atrapar_errores(entorno_.dialogos, parentWidget(), [&] { accion(numero); });
}
