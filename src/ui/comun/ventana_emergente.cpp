/*
 * Builds modal pop-ups that delete themselves when closed and turn Return or Enter into an intro()
 * signal instead of a default-button press.
 */
#include "ui/comun/ventana_emergente.h"

#include <QTimer>

#include <QKeyEvent>
#include <QPushButton>

VentanaEmergente::VentanaEmergente(QWidget* dueno, const QString& titulo, int ancho, int alto) : QDialog(dueno)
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
    // Otherwise a focused button in a QDialog becomes default, and Return would press it.
    b->setAutoDefault(false);
    return b;
}

VentanaEmergente* abrir_emergente(QWidget* dueno, const QString& titulo, int ancho, int alto)
{
    auto* ventana = new VentanaEmergente(dueno, titulo, ancho, alto);
    ventana->show();
    // Raised again after 100 ms, once it is placed; the timer is tied to the pop-up.
    QTimer::singleShot(100, ventana, [ventana] {
        ventana->raise();
        ventana->activateWindow();
    });
    return ventana;
}
