#pragma once
// An Entorno for benchmarks: the system clock, and boxes that nobody
// answers. A box during a measurement means something went wrong, so it is
// written to standard error instead of being lost.

#include "ui/entorno.h"

class DialogosCallados : public Dialogos {
public:
    void informacion(QWidget*, const QString& titulo, const QString& texto) override;
    void advertencia(QWidget*, const QString& titulo, const QString& texto) override;
    void error(QWidget*, const QString& titulo, const QString& texto) override;
    // Always no.
    bool pregunta(QWidget*, const QString& titulo, const QString& texto) override;
    std::optional<QString> pedir_texto(QWidget*, const QString& titulo, const QString& etiqueta) override;
    std::optional<QString> pedir_contrasena(QWidget*, const QString& titulo, const QString& etiqueta) override;
};

class AbridorCallado : public Abridor {
public:
    bool abrir(const std::string&) override { return true; }
};

struct EntornoCallado {
    explicit EntornoCallado(const Rutas& rutas) : entorno{rutas, reloj, dialogos, abridor} {}
    RelojSistema reloj;
    DialogosCallados dialogos;
    AbridorCallado abridor;
    Entorno entorno;
};
