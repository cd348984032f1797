/*
 * Base dialog for pop-ups. It is application-modal and deletes itself when closed, and Return or
 * Enter emits intro instead of going through QDialog's default-button handling.
 */
#include "ui/admin/ventana_emergente.h"

#include <QKeyEvent>
#include <QPushButton>

VentanaEmergente::VentanaEmergente(QWidget* dueno, const QString& titulo, int ancho, int alto)
    : QDialog(dueno)
{
    setObjectName("popup");
    setWindowTitle(titulo);
    resize(ancho, alto);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

void VentanaEmergente::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // The key is consumed here, so QDialog never clicks a default button.
        evento->accept();
        emit intro();
        return;
    }
    QDialog::keyPressEvent(evento);
}

QPushButton* boton_emergente(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Without auto-default, a focused button does not become the one Enter would press.
    b->setAutoDefault(false);
    return b;
}
