#pragma once
// The "Cuentas" pop-up of the administration window: the accounts that sign
// in, with a new password for one of them, a new account and the removal of
// one. Every statement goes through the window's query routine; passwords
// are stored only as their hash and never shown or printed.

#include <string>

class AdminWindow;
class Dialogos;

// Opens the pop-up over the window. `ingresada` is the account signed in,
// which cannot be removed. A database file that cannot be opened throws
// ErrorBD before anything is shown.
void abrir_cuentas(AdminWindow& ventana, Dialogos& dialogos, const std::string& ingresada);
