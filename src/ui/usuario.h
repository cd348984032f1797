#pragma once
// The waiter's order screen.

#include <string>

#include <QWidget>

#include "entorno.h"
#include "store.h"

class UsuarioWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsuarioWindow(Entorno& entorno, QWidget* parent = nullptr);

    // One statement through the query routine; failures print "Error: {error}".
    Resultado db_query(const std::string& query, const Parametros& params = {});

private:
    Entorno& entorno_;
};
