// Table orders on the order screen: the map, the occupied table's menu,
// loading a table's order onto the screen and parking the order on its
// table.

#include <stdexcept>

#include <QLineEdit>

#include "core/nombres_mesa.h"
#include "store/mesas_datos.h"
#include "store/sql_mesas.h"
#include "ui/atrapar_errores.h"
#include "ui/usuario.h"
#include "ui/usuario/mapa_mesas.h"

namespace {

void cerrar(QWidget* ventana)
{
    if (ventana) ventana->close();
}

}  // namespace

void UsuarioWindow::ver_mapa()
{
    auto* mapa =
        new MapaMesas(entorno_, this, [this](const std::string& q, const Parametros& p) { return db_query(q, p); });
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

    const std::vector<LineaPedido> sin_guardar = pedido_.sin_guardar();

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
        entorno_.dialogos.advertencia(this, "Atención", "Por favor, selecciona una mesa del mapa o ingresa un nombre.");
        ver_mapa();
        return;
    }
    if (!mesa_actual) {
        entorno_.dialogos.informacion(this, "Pedido Local", "Iniciando estancia para: " + cliente);
        entry_cliente->clear();
        reset_order();
        return;
    }

    // On a failure the order stays on screen to be parked again.
    const Resultado r = ocupar_mesa(DB_PATH, pedido_);
    const QString mesa = QString::fromStdString(*mesa_actual);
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
