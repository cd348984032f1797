#pragma once
// What the pre-bill and finalisation tests share: a table order loaded on
// the screen, photographs of the database and of the order screen to show
// that something did or did not change, and the payment dialog answered
// from inside its own wait.

#include <functional>
#include <string>

#include <QDialog>
#include <QObject>
#include <QStringList>

#include "soporte/usuario.h"

class VentanaVenta : public VentanaUsuario {
protected:
    explicit VentanaVenta(Motor motor = Motor::Sqlite) : VentanaUsuario(motor) {}
    // Subclasses return from their own SetUp when IsSkipped().
    void SetUp() override;

    void poner_mesa(const std::string& numero, const std::string& estado, long long descuento = 0,
                    const std::string& observacion = "");
    void guardar_linea(const std::string& mesa, const std::string& producto, double precio);

    // Table "5", occupied, 10 % off, observation "Sin sal", with Café 2.00
    // and Agua 1.00 stored; table "12", occupied, with one stored line. The
    // screen holds table 5's order as the table map loads it, plus an
    // unlocked Flan 3.00.
    void cargar_mesa_5();

    // Every row of the tables a sale writes, in a fixed order.
    Filas foto_base();
    // The current order, the client field, the current table and the display.
    QStringList foto_pantalla();

    // Runs the action once the payment dialog is on screen, inside the wait
    // of pedir_metodo_pago. pagos_vistos counts the dialogs met.
    void al_abrirse_pago(const std::function<void(QDialog*)>& accion);
    void pagar_con(const char* boton);
    void cerrar_pago();

    void pulsar(const char* boton);
    QStringList archivos_en(const std::string& carpeta);

    int pagos_vistos = 0;

private:
    // Cancels a pending answer when the test ends.
    QObject guardia_;
};
