// Start-up on a database file or folder that is damaged, read-only or in
// the way, and a file whose payments table has its columns in another order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/inicio.h"
#include "soporte/entorno.h"
#include "soporte/robustez.h"
#include "store/esquema.h"
#include "ui/admin.h"
#include "ui/usuario.h"

namespace fs = std::filesystem;

namespace {

// This is the prefix of every start-up failure message; each case's motivo follows it.
const QString NO_SE_PUDO = "No se pudo preparar la base de datos:\n";

// A base folder as an installation leaves it, before the first start.
class Instalacion : public CarpetaTemporal {
protected:
    // A database made by a first start, with one payment of a past day.
    void base_con_un_pago()
    {
        {
            // A first start on the empty folder creates the database. The Arranque is destroyed at
            // the end of the block, before the file is opened directly.
            Arranque a(entorno);
            ASSERT_TRUE(a.iniciar());
        }
        // One payment and the matching closing row, so later reads can compare the data with what
        // was stored.
        Conexion c(rutas.DB_PATH);
        c.ejecutar("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 7.5, '2026-03-13 20:00:00')");
        c.ejecutar(
            "INSERT INTO cierres_caja (fecha, total, horario_ultimo_cierre) VALUES ('2026-03-13', 7.5, '21:00:00')");
    }

    // Overwrites part of the database file in place.
    void estropear(std::streamoff desde, std::size_t cuantos)
    {
        // in|out opens the existing file without truncating it, so only the bytes from desde
        // onwards change.
        std::fstream f(rutas.DB_PATH, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(desde);
        // cuantos bytes are overwritten with the same non-zero value. The file grows only if the
        // run passes its end.
        f << std::string(cuantos, '\xAB');
    }

    // Immutable marks are held until the fixture is destroyed, after the test has finished with
    // the files.
    std::vector<std::unique_ptr<Inmutable>> protegidos;
};

struct CasoArchivo {
    const char* nombre;
    // Leaves the base folder in the damaged state; false when this machine
    // cannot build it.
    std::function<bool(class ArranqueFallido&)> preparar;
    // The reason after NO_SE_PUDO; {DB_DIR} stands for the folder's path.
    const char* motivo;
};

// gtest prints a case by its name instead of dumping its bytes.
void PrintTo(const CasoArchivo& c, std::ostream* os) { *os << c.nombre; }

// The protected helpers are exposed, so the cases' lambdas, which receive the fixture, can call
// them.
class ArranqueFallido : public Instalacion, public ::testing::WithParamInterface<CasoArchivo> {
public:
    bool proteger(const std::string& ruta)
    {
        // proteger returns whether the mark took effect. A false return makes the case skip.
        protegidos.push_back(std::make_unique<Inmutable>(ruta));
        return protegidos.back()->activo();
    }
    using Instalacion::base_con_un_pago;
    using Instalacion::estropear;
    using Instalacion::rutas;
};

// Root may write anywhere, so "read-only" here is the immutable flag, which
// refuses root too; the check needs root on a file system that keeps it.
TEST_P(ArranqueFallido, LoDiceTerminaYNoTocaNada)
{
    // The snapshot is taken after preparing, so the final comparison covers only what start-up
    // does.
    if (!GetParam().preparar(*this)) GTEST_SKIP() << "este equipo no permite marcar archivos como inmutables";
    const Instantanea antes = instantanea(rutas.BASE_DIR);

    Arranque a(entorno);
    // A failed start returns false and opens neither the login window nor a role window.
    EXPECT_FALSE(a.iniciar());

    EXPECT_EQ(a.login_window(), nullptr);
    EXPECT_EQ(a.ventana_rol(), nullptr);
    // Exactly one dialog appears: the error, with the fixed prefix and the case's reason, where
    // {DB_DIR} is replaced by the real folder.
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Error);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto,
              NO_SE_PUDO
                  + QString::fromUtf8(GetParam().motivo).replace("{DB_DIR}", QString::fromStdString(rutas.DB_DIR)));
    // The base folder must be exactly as before: a failed start creates, repairs and deletes
    // nothing.
    EXPECT_EQ(instantanea(rutas.BASE_DIR), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArranqueFallido,
    ::testing::Values(CasoArchivo{"BaseDeSoloLectura",
                                  [](ArranqueFallido& t) {
                                      t.base_con_un_pago();
                                      // The existing database file is made immutable, so SQLite
                                      // reports the write it cannot make.
                                      return t.proteger(t.rutas.DB_PATH);
                                  },
                                  "attempt to write a readonly database"},
                      CasoArchivo{"PrimeraPaginaEstropeada",
                                  [](ArranqueFallido& t) {
                                      t.base_con_un_pago();
                                      t.estropear(100, 3000);  // the schema's own page, after the header
                                      return true;
                                  },
                                  "database disk image is malformed"},
                      CasoArchivo{"ArchivoCortado",
                                  [](ArranqueFallido& t) {
                                      t.base_con_un_pago();
                                      // The file is cut to 5000 bytes, losing its end.
                                      fs::resize_file(t.rutas.DB_PATH, 5000);
                                      return true;
                                  },
                                  "database disk image is malformed"},
                      CasoArchivo{"CarpetaDbEsUnArchivo",
                                  [](ArranqueFallido& t) {
                                      // A plain file sits where the db folder belongs, so the
                                      // folder cannot be created.
                                      std::ofstream(t.rutas.DB_DIR) << "no soy una carpeta";
                                      return true;
                                  },
                                  "No se pudo crear la carpeta {DB_DIR}: Not a directory"},
                      CasoArchivo{"BaseDondeNoSePuedeCrearDb",
                                  [](ArranqueFallido& t) { return t.proteger(t.rutas.BASE_DIR); },
                                  "No se pudo crear la carpeta {DB_DIR}: Operation not permitted"},
                      CasoArchivo{"CarpetaDbDondeNoSePuedeCrearElArchivo",
                                  [](ArranqueFallido& t) {
                                      // The folder exists but is immutable, so the database file
                                      // cannot be created inside it.
                                      fs::create_directories(t.rutas.DB_DIR);
                                      return t.proteger(t.rutas.DB_DIR);
                                  },
                                  "unable to open database file"},
                      CasoArchivo{"SistemaDbEsUnaCarpeta",
                                  [](ArranqueFallido& t) {
                                      // A folder sits at the database file's own path.
                                      fs::create_directories(t.rutas.DB_PATH);
                                      return true;
                                  },
                                  "unable to open database file"}),
    [](const ::testing::TestParamInfo<CasoArchivo>& info) { return std::string(info.param.nombre); });

TEST_F(Instalacion, UnaVezQuitadoElBloqueoArrancaConTodoComoEstaba)
{
    base_con_un_pago();
    // The bytes are read before the lock, to show afterwards that the failed start left the file
    // untouched.
    const std::string bytes = contenido(rutas.DB_PATH);
    {
        // The lock lives only in this block, and leaving the block removes the mark before the
        // second start.
        Inmutable bloqueo(rutas.DB_PATH);
        if (!bloqueo.activo()) GTEST_SKIP() << "este equipo no permite marcar archivos como inmutables";
        Arranque a(entorno);
        ASSERT_FALSE(a.iniciar());
    }
    EXPECT_EQ(contenido(rutas.DB_PATH), bytes);

    // The error from the failed start is cleared, so the next check sees only new dialogs.
    dialogos.cajas.clear();
    Arranque a(entorno);
    ASSERT_TRUE(a.iniciar());
    EXPECT_TRUE(dialogos.cajas.empty());
    Conexion c(rutas.DB_PATH);
    // The payment written before the lock is still there after the second, successful start.
    EXPECT_EQ(c.ejecutar("SELECT tipo, monto, fecha FROM pagos"),
              (Filas{{std::string("Efectivo"), 7.5, std::string("2026-03-13 20:00:00")}}));
}

// A database that can be written in a folder that cannot (the journal has
// nowhere to go): reading works, so the program starts; the first sale is
// refused with its reason and stays on screen, and the file is untouched.
TEST_F(Instalacion, CarpetaSinEscrituraArrancaYLaVentaSeRechazaConSuMotivo)
{
    base_con_un_pago();
    const std::string bytes = contenido(rutas.DB_PATH);
    // The mark is on DB_DIR, not on the file, and it lasts until the end of the test.
    Inmutable bloqueo(rutas.DB_DIR);
    if (!bloqueo.activo()) GTEST_SKIP() << "este equipo no permite marcar carpetas como inmutables";
    {
        Arranque a(entorno);
        ASSERT_TRUE(a.iniciar());
    }
    UsuarioWindow pedidos(entorno);
    pedidos.add_to_order("Café", 2.5);
    pedidos.entry_cliente->setText("Ana");
    // A zero-delay timer fires only once an event loop runs, so the click on btn_efectivo lands
    // while finalize_order is running.
    QTimer::singleShot(0, &pedidos, [&pedidos] { pedidos.findChild<QPushButton*>("btn_efectivo")->click(); });
    // One affirmative answer is queued for the question the sale asks.
    dialogos.respuestas = {true};
    // salida_de captures what the call prints: "Error: " followed by SQLite's message.
    EXPECT_EQ(salida_de([&] { pedidos.finalize_order(); }), "Error: unable to open database file\n");

    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto, "Ocurrió un error al finalizar el pedido:\n\nunable to open database file");
    // The order keeps its one item, so the user can retry once the folder can be written again.
    EXPECT_EQ(pedidos.order_items.size(), 1u);
    EXPECT_EQ(contenido(rutas.DB_PATH), bytes);
}

// A file written elsewhere, whose payments table has its columns in
// another order: every statement names its columns, so nothing changes.
class PagosEnOtroOrden : public BaseTemporal {
protected:
    // The database BaseTemporal made is replaced with one whose pagos puts monto before tipo.
    // crear_y_actualizar_tablas then brings the rest of the schema up to date.
    PagosEnOtroOrden()
    {
        fs::remove(rutas.DB_PATH);
        Conexion c(rutas.DB_PATH);
        c.ejecutar("CREATE TABLE pagos (id INTEGER PRIMARY KEY AUTOINCREMENT, monto REAL, tipo TEXT, fecha TEXT)");
        crear_y_actualizar_tablas(c);
    }

    void pagar(const std::string& tipo, double monto, const std::string& fecha)
    {
        // Values bind to the named columns, not to the table's column order.
        sql("INSERT INTO pagos (tipo, monto, fecha) VALUES (?, ?, ?)", {tipo, monto, fecha});
    }

    // Rows are sorted by date, so the comparison does not depend on insertion order.
    Filas cierres() { return sql("SELECT fecha, total, horario_ultimo_cierre FROM cierres_caja ORDER BY fecha"); }
};

TEST_F(PagosEnOtroOrden, VentaCierreDelDiaYDiaOlvidadoLeenCadaColumnaPorSuNombre)
{
    // monto is still column 1 after the schema update, so the test really runs on the reordered
    // table.
    ASSERT_EQ(texto(sql("SELECT name FROM pragma_table_info('pagos') WHERE cid = 1").at(0).at(0)), "monto");
    pagar("Tarjeta", 4.5, "2026-03-13 12:00:00");
    pagar("Efectivo", 10.0, "2026-03-13 13:00:00");

    // A sale on the 14th with 10% off: 2.5 - 0.25 = 2.25, stored as Efectivo at the clock's time.
    reloj.fijar("2026-03-14 09:00:00");
    {
        UsuarioWindow pedidos(entorno);
        pedidos.add_to_order("Café", 2.5);
        pedidos.descuento = 10;
        pedidos.entry_cliente->setText("Ana");
        QTimer::singleShot(0, &pedidos, [&pedidos] { pedidos.findChild<QPushButton*>("btn_efectivo")->click(); });
        dialogos.respuestas = {true};
        // The UsuarioWindow is destroyed at the end of the block, before the closing steps.
        pedidos.finalize_order();
    }
    EXPECT_EQ(dialogos.ultima().texto, "Venta registrada como Efectivo.");
    EXPECT_EQ(sql("SELECT tipo, monto, fecha FROM pagos WHERE fecha LIKE '2026-03-14%'"),
              (Filas{{std::string("Efectivo"), 2.25, std::string("2026-03-14 09:00:00")}}));
    dialogos.cajas.clear();

    reloj.fijar("2026-03-14 10:00:00");
    dialogos.respuestas = {true};
    // The 13th has payments but no closing in this database, so a closing is offered, and the
    // queued yes accepts it. Its total is 4.5 + 10 = 14.5, stamped 10:00:00.
    ofrecer_cierre_pendiente(entorno, nullptr);
    // Two dialogs follow: the offer and its confirmation.
    ASSERT_EQ(dialogos.cajas.size(), 2u);
    EXPECT_EQ(dialogos.cajas[1].texto, "Cierre de 2026-03-13 generado correctamente.");

    reloj.fijar("2026-03-14 22:00:00");
    AdminWindow admin(entorno);
    // The admin's closing for the 14th counts only that day's sale, giving 2.25 at 22:00:00.
    admin.btn_cierre->click();
    EXPECT_EQ(dialogos.ultima().titulo, "Cierre Exitoso");
    EXPECT_TRUE(dialogos.ultima().texto.endsWith("\nTotal: $2.25"));
    EXPECT_EQ(cierres(), (Filas{{std::string("2026-03-13"), 14.5, std::string("10:00:00")},
                                {std::string("2026-03-14"), 2.25, std::string("22:00:00")}}));
}

}  // namespace
