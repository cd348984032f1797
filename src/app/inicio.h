#pragma once
// Start-up sequence, role dispatch and the start-up offer to close a
// forgotten day.

#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/entorno.h"
#include "ui/login.h"

// The whole program: appearance, forgotten-day offer, sign-in, role window.
// Returns 0; 1 only when a copy to the server asked for on the command line
// failed.
int ejecutar_programa(int argc, char** argv);

// Closes the given day as the start-up offer does: report written (not
// opened) and record made only when the day total is above 0. Prints
// "Error al procesar cierre: {error}" and returns false on any failure.
bool procesar_cierre(const Rutas& rutas, const Reloj& reloj, const std::string& fecha);

// The forgotten-day check under the hidden root: at most one day offered.
void ofrecer_cierre_pendiente(Entorno& entorno, QWidget* raiz);

// The start-up sequence once the application object exists: the
// forgotten-day offer under a hidden root, then the sign-in window, then the
// role's window. Start-up problems are told to the user, never thrown.
class Arranque {
public:
    explicit Arranque(Entorno& entorno);
    ~Arranque();

    // False, after telling the user why, when the program cannot go on.
    bool iniciar();

    LoginWindow* login_window() const { return login_; }
    QWidget* ventana_rol() const { return ventana_; }

private:
    void on_login_success(const std::string& rol);

    Entorno& entorno_;
    // Windows may delete themselves when they close.
    QPointer<LoginWindow> login_;
    QPointer<QWidget> ventana_;
};

// Builds the role's window (the administration window for exactly "admin",
// the order screen for any other role) and shows it. Returns it; the caller
// owns it. `cuenta` is the account signed in.
QWidget* iniciar_app(Entorno& entorno, const std::string& rol, const std::string& cuenta = {});
