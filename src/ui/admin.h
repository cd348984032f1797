#pragma once
// The administrator's main window.

#include <string>

#include <QWidget>

#include "entorno.h"
#include "store.h"

class AdminWindow : public QWidget {
    Q_OBJECT
public:
    explicit AdminWindow(Entorno& entorno, QWidget* parent = nullptr);

    // One statement through the query routine; failures print
    // "Error de base de datos: {error}".
    Resultado consultar(const std::string& query, const Parametros& params = {});

private:
    Entorno& entorno_;
};
