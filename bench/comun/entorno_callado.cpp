/*
 * Replaces the dialog boxes for benchmarks. Every box is written to standard error with a "[caja]"
 * prefix instead of being shown. Every question and every prompt is refused, so a measurement
 * never stops to wait for an answer.
 */
#include "comun/entorno_callado.h"

#include <iostream>

namespace {

void avisar(const QString& titulo, const QString& texto)
{
    std::cerr << "[caja] " << titulo.toStdString() << ": " << texto.toStdString() << std::endl;
}

}  // namespace

void DialogosCallados::informacion(QWidget*, const QString& titulo, const QString& texto) { avisar(titulo, texto); }
void DialogosCallados::advertencia(QWidget*, const QString& titulo, const QString& texto) { avisar(titulo, texto); }
void DialogosCallados::error(QWidget*, const QString& titulo, const QString& texto) { avisar(titulo, texto); }

bool DialogosCallados::pregunta(QWidget*, const QString& titulo, const QString& texto)
{
    avisar(titulo, texto);
    // Answering no means an action that asks for confirmation is not taken.
    return false;
}

std::optional<QString> DialogosCallados::pedir_texto(QWidget*, const QString& titulo, const QString& etiqueta)
{
    avisar(titulo, etiqueta);
    // Returns nothing, as if the prompt had been cancelled.
    return std::nullopt;
}

std::optional<QString> DialogosCallados::pedir_contrasena(QWidget* padre, const QString& titulo,
                                                          const QString& etiqueta)
{
    // Handled like any text prompt: only the label is printed, and nothing is ever returned.
    return pedir_texto(padre, titulo, etiqueta);
}
