#include "ui/usuario.h"

UsuarioWindow::UsuarioWindow(Entorno& entorno, QWidget* parent) : QWidget(parent), entorno_(entorno)
{
    setWindowTitle("Cafetería - Tomar Pedido");
    Conexion c(entorno_.rutas.DB_PATH);
    crear_y_actualizar_tablas(c);
    crear_carpeta(entorno_.rutas.TICKETS_DIR);
}

Resultado UsuarioWindow::db_query(const std::string& query, const Parametros& params)
{
    return ejecutar_consulta(entorno_.rutas.DB_PATH, query, params, "Error: ");
}
