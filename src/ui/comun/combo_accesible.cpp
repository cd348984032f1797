#include "ui/comun/combo_accesible.h"

#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class AccesibleCombo : public QAccessibleWidget {
public:
    explicit AccesibleCombo(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override
    {
        // Unnamed, it is known by its entry, as Qt's own interface does.
        if (t == QAccessible::Name)
            return combo()->accessibleName().isEmpty() ? combo()->currentText() : combo()->accessibleName();
        if (t == QAccessible::Value) return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {showMenuAction()}; }

    void doAction(const QString& accion) override
    {
        if (accion == showMenuAction()) combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* fabrica(const QString& clase, QObject* objeto)
{
    if (clase != QLatin1String("QComboBox")) return nullptr;
    auto* combo = static_cast<QComboBox*>(objeto);
    // An editable one keeps Qt's own interface, which reaches its text
    // field. The name is read when asked: the interface is often made
    // while the widget is built, before its name is given.
    if (combo->isEditable()) return nullptr;
    return new AccesibleCombo(combo);
}

}  // namespace

void instalar_combo_accesible()
{
    [[maybe_unused]] static const bool instalada = (QAccessible::installFactory(fabrica), true);
}
