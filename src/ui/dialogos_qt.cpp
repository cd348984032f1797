/*
 * Provides the message boxes, the yes/no question, the text prompt and the file opener through
 * Qt's static dialog helpers, each of which is modal and returns when closed.
 */
#include "ui/dialogos_qt.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

void DialogosQt::informacion(QWidget* padre, const QString& titulo, const QString& texto)
{
    QMessageBox::information(padre, titulo, texto);
}

void DialogosQt::advertencia(QWidget* padre, const QString& titulo, const QString& texto)
{
    QMessageBox::warning(padre, titulo, texto);
}

void DialogosQt::error(QWidget* padre, const QString& titulo, const QString& texto)
{
    QMessageBox::critical(padre, titulo, texto);
}

bool DialogosQt::pregunta(QWidget* padre, const QString& titulo, const QString& texto)
{
    // Any answer other than Yes, closing included, counts as no.
    return QMessageBox::question(padre, titulo, texto, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

std::optional<QString> DialogosQt::pedir_texto(QWidget* padre, const QString& titulo,
                                               const QString& etiqueta)
{
    bool aceptado = false;
    QString texto = QInputDialog::getText(padre, titulo, etiqueta, QLineEdit::Normal, QString(), &aceptado);
    // The aceptado flag separates Cancel from an accepted empty entry, which still returns an
    // empty string.
    if (!aceptado) return std::nullopt;
    return texto;
}

bool AbridorQt::abrir(const std::string& ruta)
{
    // Opened with the desktop's handler for a local file URL; returns whether that succeeded.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ruta)));
}
