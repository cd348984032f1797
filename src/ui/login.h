#pragma once
// The sign-in window and the accounts it checks.

#include <functional>
#include <string>

#include <QWidget>

#include "ui/entorno.h"

class QLineEdit;
class QPushButton;

// Creates the four folders, sets up the schema and, on an empty usuarios
// table, the two first accounts with the installation's initial password.
// Returns the database path. Failures reach the caller.
std::string inicializar_sistema(const Rutas& rutas);

class LoginWindow : public QWidget {
    Q_OBJECT
public:
    using AlIngresar = std::function<void(const std::string& rol)>;

    LoginWindow(Entorno& entorno, AlIngresar on_login_success, QWidget* parent = nullptr);

    void login();
    // The account of the last successful sign-in, as stored.
    const std::string& cuenta_ingresada() const { return cuenta_ingresada_; }

    QLineEdit* usuario_entry;
    QLineEdit* password_entry;
    QPushButton* btn_ingresar;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void login_event();
    // The account's role when the name and password verify.
    std::optional<std::string> comprobar_cuenta(const std::string& usuario, const std::string& contrasena);

    Entorno& entorno_;
    AlIngresar on_login_success_;
    std::string DB_PATH;
    std::string cuenta_ingresada_;
    bool escucha_return_ = true;
};
