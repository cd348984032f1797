#pragma once
// The backup that follows every closing, with its warning.

#include "ui/entorno.h"

class QWidget;

// Backs the database up once a closing has been recorded and told. A
// backup that cannot be made changes nothing of the closing: the user is
// warned under "Atención" with the reason. Nothing is shown on success.
void respaldar_tras_cierre(Entorno& entorno, QWidget* ventana);
