/*
 * Fixture for the sale tests. SetUp opens the window and adds a category after the base is ready,
 * and helpers write tables and stored table lines through SQL. cargar_mesa_5 seeds both the
 * database and the window's in-memory order. foto_base and foto_pantalla turn the database and the
 * screen into lists that can be compared before and after an action. The payment dialog is
 * answered by zero-delay timers that keep polling from inside the dialog's own wait.
 */
#include "soporte/venta.h"

#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

void VentanaVenta::SetUp()
{
    BaseTemporal::SetUp();
    // When the base skipped the test, no window or category is built.
    if (IsSkipped()) return;
    abrir();
    crear_categoria("Carta");
}

void VentanaVenta::poner_mesa(const std::string& numero, const std::string& estado, long long descuento,
                              const std::string& observacion)
{
    sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado, descuento, observacion)"
        " VALUES (?, 0, 0, 'Patio', ?, ?, ?)",
        {numero, estado, descuento, observacion});
}

void VentanaVenta::guardar_linea(const std::string& mesa, const std::string& producto, double precio)
{
    sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES (?, ?, ?)", {mesa, producto, precio});
}

void VentanaVenta::cargar_mesa_5()
{
    // Products are stored at price 1.0, and the order lines below carry their own prices.
    for (const char* nombre : {"Café", "Agua", "Flan"}) crear_producto(nombre, 1.0);
    poner_mesa("5", "ocupada", 10, "Sin sal");
    guardar_linea("5", "Café", 2.0);
    guardar_linea("5", "Agua", 1.0);
    poner_mesa("12", "ocupada");
    guardar_linea("12", "Café", 2.0);

    ventana->mesa_actual = "5";
    ventana->entry_cliente->setText("Mesa 5");
    ventana->add_to_order("Café", 2.0, true);
    ventana->add_to_order("Agua", 1.0, true);
    ventana->descuento = 10;
    ventana->observation = "Sin sal";
    ventana->add_to_order("Flan", 3.0);
}

Filas VentanaVenta::foto_base()
{
    Filas foto;
    for (const char* consulta : {"SELECT id, tipo, monto, fecha FROM pagos ORDER BY id",
                                 "SELECT id, nombre, ventas FROM productos ORDER BY id",
                                 "SELECT numero, estado, descuento, observacion FROM mesas ORDER BY numero",
                                 "SELECT id, mesa, producto, precio FROM pedidos_mesa ORDER BY id"}) {
        Filas parte = sql(consulta);
        // Each query's text is pushed as a one-cell row ahead of that query's rows, so a
        // difference shows which table it belongs to.
        foto.push_back({std::string(consulta)});
        foto.insert(foto.end(), parte.begin(), parte.end());
    }
    return foto;
}

QStringList VentanaVenta::foto_pantalla()
{
    QStringList foto;
    // Each line becomes its name, price and bloqueado flag joined by bars.
    for (const LineaPedido& l : ventana->order_items)
        foto << QString("%1|%2|%3").arg(QString::fromStdString(l.name)).arg(l.price).arg(l.bloqueado);
    foto << filas_en_pantalla(*ventana);
    // An unset mesa_actual is written as "(ninguna)".
    foto << ventana->entry_cliente->text() << QString::fromStdString(ventana->mesa_actual.value_or("(ninguna)"))
         << QString::number(ventana->descuento) << QString::fromStdString(ventana->observation)
         << buscar<QLabel>("total_label")->text() << buscar<QLabel>("discount_label")->text();
    return foto;
}

void VentanaVenta::al_abrirse_pago(const std::function<void(QDialog*)>& accion)
{
    // Tries again until the dialog is up: the wait runs the event loop.
    QTimer::singleShot(0, &guardia_, [this, accion] {
        auto* dialogo = ventana->findChild<QDialog*>("dialogo_pago");
        // Until the dialog exists and is visible, a new zero-delay timer is armed, so every pass
        // of the event loop checks again.
        if (!dialogo || !dialogo->isVisible()) return al_abrirse_pago(accion);
        ++pagos_vistos;
        accion(dialogo);
    });
}

void VentanaVenta::pagar_con(const char* boton)
{
    al_abrirse_pago([boton](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(boton), Qt::LeftButton); });
}

void VentanaVenta::cerrar_pago()
{
    al_abrirse_pago([](QDialog* d) { d->close(); });
}

void VentanaVenta::pulsar(const char* boton) { QTest::mouseClick(buscar<QPushButton>(boton), Qt::LeftButton); }

QStringList VentanaVenta::archivos_en(const std::string& carpeta)
{
    QStringList nombres;
    // A missing folder gives an empty list instead of the exception that directory_iterator
    // throws.
    if (!std::filesystem::is_directory(carpeta)) return nombres;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta))
        nombres << QString::fromStdString(entrada.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    nombres.sort();
    return nombres;
}
