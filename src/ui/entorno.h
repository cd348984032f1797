#pragma once
// Every outside effect of the windows goes through this context: paths,
// clock, message boxes and the default-viewer request. main() builds the
// real one; tests build one with a fixed clock and scripted answers.

#include <optional>
#include <string>

#include <QString>

#include "core/comun/instalacion.h"
#include "core/comun/reloj.h"
#include "core/impresion/configuracion_impresora.h"

class QWidget;

// Modal message boxes, yes/no questions and the one-line text input. Each
// call blocks its caller until the user closes the box.
class Dialogos {
public:
    virtual ~Dialogos() = default;
    virtual void informacion(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    virtual void advertencia(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    virtual void error(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    // True for yes.
    virtual bool pregunta(QWidget* padre, const QString& titulo, const QString& texto) = 0;
    // The text typed, or nothing when the user cancelled.
    virtual std::optional<QString> pedir_texto(QWidget* padre, const QString& titulo, const QString& etiqueta) = 0;
    // As pedir_texto, with every typed character hidden.
    virtual std::optional<QString> pedir_contrasena(QWidget* padre, const QString& titulo, const QString& etiqueta) = 0;
    // A warning with two named answers; true for the first. Doubles that
    // only answer yes or no get it as a question.
    virtual bool elegir(QWidget* padre, const QString& titulo, const QString& texto, const QString& /*primera*/,
                        const QString& /*segunda*/)
    {
        return pregunta(padre, titulo, texto);
    }
};

// "Open this file in its default application". False when that failed.
class Abridor {
public:
    virtual ~Abridor() = default;
    virtual bool abrir(const std::string& ruta) = 0;
};

// Bytes to a receipt printer: a network socket, a device file or a print
// queue. Each call returns within its time-outs (3 s to connect, 10 s to
// write), so a printer that is off never holds the window longer.
class Impresoras {
public:
    virtual ~Impresoras() = default;
    // Nothing once every byte was handed over; otherwise why not, in Spanish.
    virtual std::optional<std::string> enviar(const DestinoImpresora& destino, const std::string& bytes) = 0;
};

struct Entorno {
    Rutas rutas;
    Reloj& reloj;
    Dialogos& dialogos;
    Abridor& abridor;
    // None: the real transports (ui/impresion), which the GUI-free tests
    // do not link.
    Impresoras* impresoras = nullptr;
};
