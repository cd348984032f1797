/*
 * Declares Qt-backed implementations of the Dialogos and Abridor interfaces from ui/entorno.h, so
 * the rest of the UI reaches real dialogs and the file opener through those bases.
 */
#pragma once
// The real message boxes and file opener.

#include "ui/entorno.h"

class DialogosQt : public Dialogos {
public:
    void informacion(QWidget* padre, const QString& titulo, const QString& texto) override;
    void advertencia(QWidget* padre, const QString& titulo, const QString& texto) override;
    void error(QWidget* padre, const QString& titulo, const QString& texto) override;
    bool pregunta(QWidget* padre, const QString& titulo, const QString& texto) override;
    std::optional<QString> pedir_texto(QWidget* padre, const QString& titulo, const QString& etiqueta) override;
    std::optional<QString> pedir_contrasena(QWidget* padre, const QString& titulo, const QString& etiqueta) override;
    // True only when the first button was clicked; Escape or closing counts as the second.
    bool elegir(QWidget* padre, const QString& titulo, const QString& texto, const QString& primera,
                const QString& segunda) override;
};

class AbridorQt : public Abridor {
public:
    bool abrir(const std::string& ruta) override;
};
