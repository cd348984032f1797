// Table orders on the order screen: the map, the occupied table's menu,
// loading a table's order onto the screen and parking the order on its
// table.

#include <stdexcept>

#include <QLineEdit>

#include "core/nombres_mesa.h"
#include "ui/atrapar_errores.h"
#include "ui/usuario.h"
#include "ui/usuario/mapa_mesas.h"
#include "store/sql_mesas.h"

namespace {


// The table may have been deleted or renamed in the floor-plan editor since
// it was chosen: lines stored under a name that no table has would turn up
// on whichever table gets that name later.
Condicion mesa_en_plano(const std::string& nombre)
{
    return [nombre](Conexion& c) -> std::optional<std::string> {
        if (!c.ejecutar(sql_mesas::MESA_EXISTE, {nombre}).empty()) return std::nullopt;
        return "La mesa " + nombre + " ya no está en el plano. Elija otra mesa en el mapa.";
    };
}

// The statements together; a file that cannot be opened is one more failure.
Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion)
{
    try {
        return ejecutar_en_transaccion(db_path, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion);
    } catch (const ErrorBD& e) {
        return {false, {}, e.what()};
    }
}

void cerrar(QWidget* ventana)
{
    if (ventana) ventana->close();
}

}  // namespace

void UsuarioWindow::ver_mapa()
{
    auto* mapa = new MapaMesas(entorno_, this, [this](const std::string& q, const Parametros& p) {
        return db_query(q, p);
    });
    mapa_abierto = mapa;
    mapa->al_seleccionar([this, mapa](const QString& numero) { seleccionar_mesa(numero, mapa); });
    mapa->al_menu([this](const QPoint& pos, const QString& numero, const QString& estado) {
        abrir_menu_mesa(pos, numero, estado);
    });
    mapa->show();
}

void UsuarioWindow::abrir_menu_mesa(const QPoint& event_pos, const QString& numero, const QString& estado)
{
    if (!mapa_abierto) return;
    // A failure after the selection is shown over the order screen: the map
    // has closed by then.
    const MapaMesas::AccionesMenu acciones{
        [this](const QString& n) { seleccionar_mesa(n, mapa_abierto); },
        [this](const QString& n) { proteger([&] { emitir_precuenta_desde_mapa(n); }); },
        [this](const QString& n) { proteger([&] { finalizar_desde_mapa(n); }); },
    };
    mapa_abierto->abrir_menu_mesa(event_pos, numero, estado, acciones);
}

bool UsuarioWindow::seleccionar_mesa(const QString& numero, QWidget* ventana)
{
    const std::string nombre = numero.toStdString();
    // Both reads come first, so a failure leaves the order on screen as it
    // was: nothing of it is dropped for a table that could not be loaded.
    Filas mesa, guardadas;
    try {
        mesa = exigir(db_query(sql_mesas::LEER_MESA, {nombre})).filas;
        guardadas = exigir(db_query(sql_mesas::LINEAS_MESA, {nombre})).filas;
    } catch (const std::runtime_error& e) {
        cerrar(ventana);
        const QString motivo = QString::fromUtf8(e.what());
        entorno_.dialogos.error(this, "Error", QString("No se pudo cargar la mesa %1:\n%2").arg(numero, motivo));
        return false;
    }

    std::vector<LineaPedido> sin_guardar;
    for (const LineaPedido& linea : order_items)
        if (!linea.bloqueado) sin_guardar.push_back(linea);

    mesa_actual = nombre;
    // A write of the program's own: the client-field rule does not run.
    entry_cliente->setText(etiqueta_cliente(numero));
    reset_order();
    if (!mesa.empty()) {
        descuento = static_cast<int>(entero(mesa[0][0]));
        observation = texto(mesa[0][1]);
    }
    for (const Fila& f : guardadas) add_to_order(texto(f[0]), real(f[1]), true);
    for (const LineaPedido& linea : sin_guardar) add_to_order(linea.name, linea.price);
    update_total();
    cerrar(ventana);
    return true;
}

void UsuarioWindow::emitir_precuenta_desde_mapa(const QString& numero)
{
    if (seleccionar_mesa(numero, mapa_abierto)) generar_ticket({}, true);
}

void UsuarioWindow::finalizar_desde_mapa(const QString& numero)
{
    if (seleccionar_mesa(numero, mapa_abierto)) finalize_order();
}

void UsuarioWindow::ocupar_mesa_callback()
{
    const QString cliente = recortar(entry_cliente->text());
    if (cliente.isEmpty()) {
        entorno_.dialogos.advertencia(this, "Atención",
                                      "Por favor, selecciona una mesa del mapa o ingresa un nombre.");
        ver_mapa();
        return;
    }
    if (!mesa_actual) {
        entorno_.dialogos.informacion(this, "Pedido Local", "Iniciando estancia para: " + cliente);
        entry_cliente->clear();
        reset_order();
        return;
    }

    const std::string& nombre = *mesa_actual;
    // The table's row and its new lines land together or not at all, and
    // on a failure the order stays on screen to be parked again.
    std::vector<Paso> pasos{
        {sql_mesas::ESTADO_MESA, {std::string("ocupada"), static_cast<long long>(descuento), observation, nombre}}};
    for (const LineaPedido& linea : order_items)
        if (!linea.bloqueado) pasos.push_back({sql_mesas::GUARDAR_LINEA, {nombre, linea.name, linea.price}});
    const Resultado r = en_transaccion(DB_PATH, pasos, mesa_en_plano(nombre));
    const QString mesa = QString::fromStdString(nombre);
    if (!r.ok) {
        const QString motivo = QString::fromStdString(r.error);
        entorno_.dialogos.error(this, "Error", QString("No se pudo ocupar la mesa %1:\n%2").arg(mesa, motivo));
        return;
    }

    entorno_.dialogos.informacion(this, "Mesa Ocupada",
                                  QString("La Mesa %1 ahora está activa.\nEl pedido ha sido registrado.").arg(mesa));
    reset_order();
    entry_cliente->clear();
    mesa_actual.reset();
}
