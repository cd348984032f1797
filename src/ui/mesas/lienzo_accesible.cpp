/*
 * Publishes every LienzoMesas to Qt's accessibility layer through a factory that is installed
 * once. The canvas interface exposes the canvas's tables in the order the canvas keeps in mesas().
 * A table's interface is created and registered the first time it is asked for, and its id is
 * cached until the canvas interface is destroyed. A table interface holds only a guarded pointer
 * to its canvas and its group tag. Once the canvas is gone, or the group is no longer drawn, its
 * text, box and actions come back empty and its state reads invalid. Actions on a table are passed
 * to the same canvas methods that the keys call.
 */
#include "ui/mesas/lienzo_accesible.h"

#include <map>

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "ui/mesas/lienzo_mesas.h"

namespace {

// One table. It holds no object of its own: the canvas's tables are items,
// so it reads everything from the canvas through the table's group tag.
class AccesibleMesa : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccesibleMesa(LienzoMesas* lienzo, QString grupo) : lienzo_(lienzo), grupo_(std::move(grupo)) {}

    const QString& grupo() const { return grupo_; }

    // The QPointer becomes null when the canvas is destroyed, and the contains check fails once
    // borrar_todo clears the table list.
    bool isValid() const override { return lienzo_ && lienzo_->mesas().contains(grupo_); }
    // A table has no QObject, which is why the canvas interface must free these interfaces itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return lienzo_ ? lienzo_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(lienzo_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text tipo) const override
    {
        if (!isValid()) return {};
        if (tipo == QAccessible::Name) return lienzo_->etiqueta(grupo_);
        if (tipo == QAccessible::Description) return lienzo_->descripcion(grupo_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? lienzo_->caja_en_pantalla(grupo_) : QRect(); }

    // On a Seleccionables canvas tables are selectable list items; on any other canvas they are
    // buttons.
    QAccessible::Role role() const override { return seleccionable() ? QAccessible::ListItem : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State estado;
        if (!isValid()) {
            estado.invalid = true;
            return estado;
        }
        const bool enfocada = lienzo_->mesa_enfocada() == grupo_;
        estado.focusable = true;
        // The canvas remembers its table after it loses focus, so focused also requires the canvas
        // to hold keyboard focus.
        estado.focused = enfocada && lienzo_->hasFocus();
        estado.selectable = seleccionable();
        estado.selected = seleccionable() && enfocada;
        estado.invisible = !lienzo_->isVisible();
        const QRect vista(lienzo_->viewport()->mapToGlobal(QPoint(0, 0)), lienzo_->viewport()->size());
        // Both rectangles are global. With the viewport at (100,100) and size 400x300, a table box
        // at (550,120) misses it and reads offscreen.
        estado.offscreen = !vista.intersects(rect());
        return estado;
    }

    void* interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction(), setFocusAction()}; }

    void doAction(const QString& accion) override
    {
        if (!isValid()) return;
        if (accion == pressAction()) {
            lienzo_->pulsar_mesa(grupo_);
        } else if (accion == showMenuAction()) {
            lienzo_->pedir_menu_mesa(grupo_);
        } else if (accion == setFocusAction()) {
            // Focus must come first: enfocar_mesa announces the Focus event only while the canvas
            // has focus.
            lienzo_->setFocus();
            lienzo_->elegir_mesa(grupo_);
        }
    }

    QStringList keyBindingsForAction(const QString& accion) const override
    {
        // These match the canvas's keys, although Enter is also accepted there.
        if (accion == pressAction()) return {"Return", "Space"};
        if (accion == showMenuAction()) return {"Menu", "Shift+F10"};
        return {};
    }

private:
    bool seleccionable() const { return lienzo_ && lienzo_->uso() == UsoMesas::Seleccionables; }

    QPointer<LienzoMesas> lienzo_;
    QString grupo_;
};

// The canvas: its children are the tables, not the widgets inside it.
class AccesibleLienzo : public QAccessibleWidget {
public:
    explicit AccesibleLienzo(LienzoMesas* lienzo)
        : QAccessibleWidget(lienzo,
                            lienzo->uso() == UsoMesas::Seleccionables ? QAccessible::List : QAccessible::Grouping)
    {
    }

    // The tables' interfaces are registered without an object, so nothing
    // else would ever free them.
    ~AccesibleLienzo() override
    {
        for (const auto& [grupo, id] : hijos_) QAccessible::deleteAccessibleInterface(id);
    }

    // Children are the tables only; the viewport and scroll bars inside the view are not listed.
    int childCount() const override { return static_cast<int>(lienzo()->mesas().size()); }

    QAccessibleInterface* child(int indice) const override
    {
        if (indice < 0 || indice >= childCount()) return nullptr;
        const QString& grupo = lienzo()->mesas().at(indice);
        auto hijo = hijos_.find(grupo);
        // On first request the interface is registered and its id cached. Later requests for the
        // same group reuse that id, even after the canvas redraws.
        if (hijo == hijos_.end())
            hijo = hijos_.emplace(grupo, QAccessible::registerAccessibleInterface(new AccesibleMesa(lienzo(), grupo)))
                       .first;
        return QAccessible::accessibleInterface(hijo->second);
    }

    int indexOfChild(const QAccessibleInterface* hijo) const override
    {
        const auto* mesa = dynamic_cast<const AccesibleMesa*>(hijo);
        // Interfaces of any other kind are not children and get -1.
        return mesa ? static_cast<int>(lienzo()->mesas().indexOf(mesa->grupo())) : -1;
    }

    // The table a click at that screen point would reach.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point goes from global to viewport to scene. With the viewport at global (100,100),
        // the point (130,150) becomes viewport and scene point (30,50), because the scene is never
        // scrolled.
        const QPoint punto = lienzo()->mapToScene(lienzo()->viewport()->mapFromGlobal(QPoint(x, y))).toPoint();
        return hijo_de(grupo_de(lienzo()->item_en(punto)));
    }

    QAccessibleInterface* focusChild() const override
    {
        return lienzo()->hasFocus() ? hijo_de(lienzo()->mesa_enfocada()) : nullptr;
    }

private:
    LienzoMesas* lienzo() const { return static_cast<LienzoMesas*>(widget()); }

    QAccessibleInterface* hijo_de(const QString& grupo) const
    {
        // An unknown group gives index -1, which child rejects with nullptr.
        return grupo.isEmpty() ? nullptr : child(static_cast<int>(lienzo()->mesas().indexOf(grupo)));
    }

    mutable std::map<QString, QAccessible::Id> hijos_;
};

QAccessibleInterface* fabrica(const QString& clase, QObject* objeto)
{
    // Qt calls factories with the object's class name and then each base class's name. A match
    // here therefore means the object is a LienzoMesas, so the static_cast holds.
    if (clase == QLatin1String(LienzoMesas::staticMetaObject.className()))
        return new AccesibleLienzo(static_cast<LienzoMesas*>(objeto));
    return nullptr;
}

}  // namespace

void instalar_lienzo_accesible()
{
    // The static is initialised only on the first call, so the factory is installed once; the
    // comma makes the expression a bool.
    [[maybe_unused]] static const bool instalada = (QAccessible::installFactory(fabrica), true);
}
