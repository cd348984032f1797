/*
 * Shows the program's message boxes, yes/no questions, two-choice warnings and text or password
 * prompts as modal Qt dialogs, and opens files with the desktop's default application. The plain
 * message kinds share one helper that sets the text as plain and returns the pressed button; both
 * prompts share another that differs only in echo mode. Every call blocks in exec() until its
 * dialog closes.
 */
#include "ui/comun/dialogos_qt.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "ui/comun/tema.h"

namespace {

// Texts hold stored names, clients and errors from outside: they are shown
// as written, never read as markup.
QMessageBox::StandardButton mostrar(QWidget* padre, QMessageBox::Icon icono, const QString& titulo,
                                    const QString& texto, QMessageBox::StandardButtons botones)
{
    QMessageBox caja(icono, titulo, texto, botones, padre);
    caja.setTextFormat(Qt::PlainText);
    // exec() returns the pressed standard button as an int, so the cast gives it back; pregunta
    // compares it with Yes, so any other way out counts as no.
    return static_cast<QMessageBox::StandardButton>(caja.exec());
}

std::optional<QString> pedir(QWidget* padre, const QString& titulo, const QString& etiqueta, QLineEdit::EchoMode eco)
{
    QInputDialog dialogo(padre);
    dialogo.setWindowTitle(titulo);
    // The label names its field, so it reads shortcuts as well as markup.
    dialogo.setLabelText(sin_atajos(etiqueta));
    dialogo.findChild<QLabel*>()->setTextFormat(Qt::PlainText);
    dialogo.setTextEchoMode(eco);
    // Cancelling or closing gives no value, so an accepted empty entry stays distinct from a
    // refusal.
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return dialogo.textValue();
}

}  // namespace

void DialogosQt::informacion(QWidget* padre, const QString& titulo, const QString& texto)
{
    mostrar(padre, QMessageBox::Information, titulo, texto, QMessageBox::Ok);
}

void DialogosQt::advertencia(QWidget* padre, const QString& titulo, const QString& texto)
{
    mostrar(padre, QMessageBox::Warning, titulo, texto, QMessageBox::Ok);
}

void DialogosQt::error(QWidget* padre, const QString& titulo, const QString& texto)
{
    mostrar(padre, QMessageBox::Critical, titulo, texto, QMessageBox::Ok);
}

bool DialogosQt::pregunta(QWidget* padre, const QString& titulo, const QString& texto)
{
    return mostrar(padre, QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DialogosQt::elegir(QWidget* padre, const QString& titulo, const QString& texto, const QString& primera,
                        const QString& segunda)
{
    QMessageBox caja(QMessageBox::Warning, titulo, texto, QMessageBox::NoButton, padre);
    caja.setTextFormat(Qt::PlainText);
    QPushButton* si = caja.addButton(primera, QMessageBox::AcceptRole);
    // Escape and closing the box count as the second choice, and Return picks the first, so only a
    // click on the first returns true.
    caja.setEscapeButton(caja.addButton(segunda, QMessageBox::RejectRole));
    caja.setDefaultButton(si);
    caja.exec();
    return caja.clickedButton() == si;
}

std::optional<QString> DialogosQt::pedir_texto(QWidget* padre, const QString& titulo, const QString& etiqueta)
{
    return pedir(padre, titulo, etiqueta, QLineEdit::Normal);
}

std::optional<QString> DialogosQt::pedir_contrasena(QWidget* padre, const QString& titulo, const QString& etiqueta)
{
    return pedir(padre, titulo, etiqueta, QLineEdit::Password);
}

bool AbridorQt::abrir(const std::string& ruta)
{
    // The path becomes a local file URL, so the desktop opens it with its default application; the
    // result is openUrl's success flag.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ruta)));
}
