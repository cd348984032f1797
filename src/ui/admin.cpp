#include "ui/admin.h"

AdminWindow::AdminWindow(Entorno& entorno, QWidget* parent) : QWidget(parent), entorno_(entorno)
{
    setWindowTitle("Panel Administrador - Bar Café");
    resize(1150, 750);
    Conexion c(entorno_.rutas.DB_PATH, ESPERA_CONSULTA_MS);
    crear_y_actualizar_tablas(c);
}

Resultado AdminWindow::consultar(const std::string& query, const Parametros& params)
{
    return ejecutar_consulta(entorno_.rutas.DB_PATH, query, params, "Error de base de datos: ");
}
