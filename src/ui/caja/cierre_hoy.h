#pragma once
// The administrator's "💰 CERRAR CAJA": closes today's takings into the
// report, opens it, records the closing, tells the result and then backs
// the database up.

#include "store/consulta.h"
#include "ui/entorno.h"

class QWidget;

// Catches everything: no failure leaves it. Boxes belong to `ventana`.
void ejecutar_cierre_hoy(Entorno& entorno, QWidget* ventana, const ConsultaJuntas& consultar);
