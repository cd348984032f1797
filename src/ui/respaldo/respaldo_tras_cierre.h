#pragma once
// The backup that follows every closing, with its warning.

#include "core/comun/archivo_sincronizado.h"
#include "ui/entorno.h"

class QWidget;

// Backs the database up once a closing has been recorded and told. While it
// copies, the busy cursor and a small progress window say so. A backup that
// cannot be made changes nothing of the closing: the user is warned under
// "Atención" with the reason. Nothing else is shown on success.
// `al_avanzar`, when given, is told after each block written to the backup
// folder, as the progress window is.
void respaldar_tras_cierre(Entorno& entorno, QWidget* ventana, const AlAvanzar& al_avanzar = {});
