#pragma once
// The "Cuentas" pop-up of the administration window: the accounts that sign
// in, with a new password for one of them, a new account and the removal of
// one. Every statement goes through the window's query routine; passwords
// are stored only as their hash and never shown or printed.

#include <functional>
#include <string>
#include <vector>

#include "store/consulta.h"
#include "ui/entorno.h"

class QWidget;

// What the pop-up needs of the administration window: the window that owns
// it, the message boxes and the window's query routine, for one statement
// and for statements that land together.
struct ManejosCuentas {
    QWidget* ventana;
    Dialogos& dialogos;
    Consulta consultar;
    ConsultaJuntas consultar_juntas;
};

// Opens the pop-up over the window. `ingresada` is the account signed in,
// which cannot be removed. A database file that cannot be opened throws
// ErrorBD before anything is shown.
void abrir_cuentas(const ManejosCuentas& manejos, const std::string& ingresada);
