// A process killed (on a server: a connection lost) after the kitchen's
// printer took a comanda but before the lines were recorded as sent: the
// lines stay unsent and print again, with the same number. The program errs
// towards a second print, never towards none.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

#include <QTcpServer>

#include "core/pagina_codigos.h"
#include "soporte/decodificador_escpos.h"
#include "soporte/entorno.h"
#include "soporte/impresora_red.h"
#include "soporte/robustez.h"
#include "store/comandas_datos.h"
#include "ui/impresion/impresoras_sistema.h"

namespace {

class CorteEnUnaComanda : public EnCadaMotor<BaseTemporal> {
protected:
    void SetUp() override
    {
        BaseTemporal::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO categorias (nombre) VALUES ('Platos')");
        sql("INSERT INTO productos (nombre, precio, categoria_id) VALUES ('Milanesa', 9, 1)");
        sql("INSERT INTO destinos_categoria (categoria_id, destino) VALUES (1, 'Cocina')");
        sql("INSERT INTO mesas (numero, pos_x, pos_y, sector, estado) VALUES ('3', 0, 0, 'Patio', 'ocupada')");
        sql("INSERT INTO pedidos_mesa (mesa, producto, precio) VALUES ('3', 'Milanesa', 9), ('3', 'Milanesa', 9)");
        ASSERT_TRUE(cocina.listen(QHostAddress::LocalHost, 0));
    }

    std::vector<FalloComanda> enviar()
    {
        const DestinoImpresora destino{DestinoImpresora::Tipo::tcp, "127.0.0.1", cocina.serverPort(), {}, {}};
        return enviar_pendientes_mesa(rutas.DB_PATH, {std::string("3"), {}, "maria", reloj.ahora()}, 0,
                                      [&destino](const Comanda& c) {
                                          return ImpresorasSistema().enviar(destino, codificar_comanda(c, {}));
                                      });
    }

    // At the commit, with every row written: SQLite's commit hook kills a
    // child process; the server ends the connection from a trigger that
    // waits for the commit.
    void cortar_al_confirmar()
    {
        if (motor == Motor::Sqlite) {
            const int estado = en_proceso_hijo([this] {
                morir_al_confirmar();
                enviar();
            });
            ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "estado " << estado;
            EXPECT_EQ(sql("PRAGMA integrity_check"), Filas{{std::string("ok")}});
            return;
        }
        sql("CREATE FUNCTION cortar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
        sql("CREATE CONSTRAINT TRIGGER cortar AFTER INSERT ON comandas_lineas_enviadas "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION cortar()");
        EXPECT_THROW(enviar(), ErrorBD);
        sql("DROP FUNCTION cortar CASCADE");
    }

    QTcpServer cocina;
};

INSTANTIATE_TEST_SUITE_P(Motores, CorteEnUnaComanda, ::testing::ValuesIn(MOTORES), nombre_motor);

TEST_P(CorteEnUnaComanda, LasLineasQuedanSinEnviarYSeImprimenOtraVezConElMismoNumero)
{
    cortar_al_confirmar();
    if (HasFatalFailure()) return;

    const std::string numero = a_tabla("Comanda Nº 1", TablaCodigos::cp850);
    EXPECT_NE(decodificar_escpos(recibir(cocina)).linea(numero), nullptr) << "the printer took it before the cut";
    EXPECT_EQ(sql("SELECT (SELECT COUNT(*) FROM comandas_lineas_enviadas) + (SELECT COUNT(*) FROM comandas) + "
                  "(SELECT COUNT(*) FROM contadores_comandas)"),
              Filas{{0LL}});

    EXPECT_TRUE(enviar().empty());
    EXPECT_NE(decodificar_escpos(recibir(cocina)).linea(numero), nullptr);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM comandas_lineas_enviadas"), Filas{{2LL}});
}

}  // namespace
