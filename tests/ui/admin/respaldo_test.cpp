// Backups of the database: made after both closings, whole while another
// process writes, never left half-written under a backup's name, in the
// order they were made whatever the clock says, one whole copy when two are
// made at once, no wait for another terminal's sale on a slow folder,
// reasons in Spanish, leftovers cleared, rotated with a monthly history
// without touching anything else.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <QApplication>
#include <QProgressDialog>

#include "app/inicio.h"
#include "core/comun/configuracion.h"
#include "soporte/cierre.h"
#include "soporte/robustez.h"
#include "store/respaldo/respaldo_datos.h"
#include "ui/caja/cierre_hoy.h"
#include "ui/respaldo/respaldo_tras_cierre.h"

namespace fs = std::filesystem;

namespace {

// Payments spread over the day 2026-03-10, `n` of them from id `desde` on.
constexpr const char* SQL_LLENAR =
    "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
    "INSERT INTO pagos (tipo, monto, fecha) SELECT 'Efectivo', i % 40 + 0.5, "
    "datetime('2026-03-10', '+' || (i % 86400) || ' seconds') FROM n";

// The child never goes back into the test runner, also when its work throws.
int lanzar(const std::function<void()>& trabajo)
{
    return lanzar_hijo([&trabajo] {
        try {
            trabajo();
        } catch (...) {
            ::_exit(1);
        }
    });
}

// A child that is killed and reaped when the block ends, however it ends.
struct HijoMatado {
    int pid;
    ~HijoMatado()
    {
        ::kill(pid, SIGKILL);
        esperar_hijo(pid);
    }
};

class Respaldos : public BaseCierre {
protected:
    std::string carpeta() const { return rutas.RESPALDOS_DIR; }

    void ajustes(const std::string& lineas) { std::ofstream(rutas.CONFIG_PATH) << lineas; }

    void llenar(long long n) { sql(SQL_LLENAR, {1LL, n}); }

    // Names of the files and folders in `carpeta`, sorted.
    static std::vector<std::string> nombres(const std::string& carpeta)
    {
        std::vector<std::string> v;
        if (fs::exists(carpeta))
            for (const auto& e : fs::directory_iterator(carpeta)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

    static std::vector<std::string> respaldos_en(const std::string& carpeta)
    {
        std::vector<std::string> v;
        for (const std::string& n : nombres(carpeta))
            if (es_nombre_respaldo(n) && fs::is_regular_file(fs::path(carpeta) / n)) v.push_back(n);
        return v;
    }

    static std::vector<std::string> incompletas(const std::string& carpeta)
    {
        std::vector<std::string> v;
        for (const std::string& n : nombres(carpeta))
            if (es_copia_incompleta(n)) v.push_back(n);
        return v;
    }

    static Filas leer(const std::string& archivo, const std::string& sentencia)
    {
        Conexion c(archivo);
        return c.ejecutar(sentencia);
    }

    // The administrator's "💰 CERRAR CAJA" with the window's own routine.
    void cerrar_caja()
    {
        ejecutar_cierre_hoy(entorno, nullptr, [this](const std::vector<Paso>& pasos, const Condicion& c) {
            return ejecutar_en_transaccion(rutas.DB_PATH, pasos, "Error de base de datos: ", ESPERA_CONSULTA_MS, c);
        });
    }
};

TEST(AjustesRespaldo, CuantasCopiasSeConservan)
{
    QTemporaryDir dir;
    const std::string ruta = dir.path().toStdString() + "/c.ini";
    EXPECT_EQ(leer_respaldos_conservar(ruta), 30);
    for (auto [valor, esperado] : {std::pair{"", 30}, {" 7 ", 7}, {"1", 1}}) {
        std::ofstream(ruta) << "respaldos_conservar=" << valor << "\n";
        EXPECT_EQ(leer_respaldos_conservar(ruta), esperado) << valor;
    }
    for (const char* malo : {"0", "-3", "abc", "2.5", "5 copias", "99999999999"}) {
        std::ofstream(ruta) << "respaldos_conservar=" << malo << "\n";
        EXPECT_THROW(leer_respaldos_conservar(ruta), std::runtime_error) << malo;
    }
}

TEST_F(Respaldos, LaCarpetaEsLaDeLosAjustes)
{
    QTemporaryDir otra;
    const std::string absoluta = otra.path().toStdString() + "/usb";
    for (auto [linea, esperada] : {std::pair{std::string(), carpeta()},
                                   {"carpeta_respaldos=\n", carpeta()},
                                   {"carpeta_respaldos = copias\n", rutas.BASE_DIR + "/copias"},
                                   {"carpeta_respaldos=" + absoluta + "\n", absoluta}}) {
        ajustes("contrasena_inicial=1234\n" + linea);
        const std::string hecha = respaldar(rutas, reloj);
        EXPECT_EQ(fs::path(hecha).parent_path(), fs::path(esperada)) << linea;
        EXPECT_TRUE(es_nombre_respaldo(fs::path(hecha).filename().string())) << hecha;
    }
}

class TrasElCierre;

struct Cierre {
    const char* nombre;
    void (TrasElCierre::*cerrar)();
    const char* titulo_exito;
};

void PrintTo(const Cierre& c, std::ostream* os) { *os << c.nombre; }

class TrasElCierre : public Respaldos, public ::testing::WithParamInterface<Cierre> {
public:
    void cerrar_hoy() { cerrar_caja(); }
    void cerrar_dia_pendiente() { ofrecer_cierre_pendiente(entorno, nullptr); }

protected:
    // Yesterday's payment is the forgotten day, today's the administrator's.
    void SetUp() override
    {
        reloj.fijar("2026-03-14 21:00:00");
        pagar("Efectivo", 7.5, "2026-03-13 20:00:00");
        pagar("Tarjeta", 4.0, "2026-03-14 20:00:00");
        dialogos.respuestas = {true};
    }

    void cerrar() { (this->*GetParam().cerrar)(); }
};

TEST_P(TrasElCierre, DejaUnaCopiaComprobadaConElCierreYNoDiceNada)
{
    cerrar();
    ASSERT_EQ(dialogos.ultima().titulo, GetParam().titulo_exito);
    ASSERT_EQ(nombres(carpeta()), std::vector<std::string>{"sistema_2026-03-14_21-00-00_000001.db"});
    const std::string copia = carpeta() + "/sistema_2026-03-14_21-00-00_000001.db";
    EXPECT_EQ(leer(copia, "PRAGMA integrity_check"), Filas{{std::string("ok")}});
    const char* cierres_y_pagos = "SELECT fecha, total FROM cierres_caja UNION ALL SELECT fecha, monto FROM pagos";
    EXPECT_EQ(leer(copia, cierres_y_pagos), leer(rutas.DB_PATH, cierres_y_pagos));
    EXPECT_EQ(cierres().size(), 1u);
}

// Root may write anywhere, so the folder is made unusable by a file in its
// place.
TEST_P(TrasElCierre, CarpetaInservibleAvisaDespuesDelCierreRegistrado)
{
    const std::string archivo = rutas.BASE_DIR + "/usb";
    std::ofstream(archivo) << "no soy una carpeta";
    ajustes("contrasena_inicial=1234\ncarpeta_respaldos=usb\n");
    cerrar();

    ASSERT_GE(dialogos.cajas.size(), 2u);
    const Caja& exito = dialogos.cajas[dialogos.cajas.size() - 2];
    EXPECT_EQ(exito.titulo, GetParam().titulo_exito);
    EXPECT_EQ(dialogos.ultima().tipo, Caja::Advertencia);
    EXPECT_EQ(dialogos.ultima().titulo, "Atención");
    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("No se pudo crear la copia de seguridad:\n" + archivo + " no es una carpeta."));
    EXPECT_EQ(cierres().size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(rutas.CIERRE_DIR), fs::directory_iterator{}), 1);
    EXPECT_EQ(contenido(archivo), "no soy una carpeta");
}

INSTANTIATE_TEST_SUITE_P(Cierres, TrasElCierre,
                         ::testing::Values(Cierre{"CerrarCaja", &TrasElCierre::cerrar_hoy, "Cierre Exitoso"},
                                           Cierre{"DiaPendienteAlArrancar", &TrasElCierre::cerrar_dia_pendiente,
                                                  "Éxito"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Thirty closings' copies are there already, of the older name form: the
// next one removes the oldest; a smaller setting removes down to it.
// Nothing but files of a backup's exact name is ever removed.
TEST_F(Respaldos, LaRotacionConservaLasMasNuevasYNoTocaNadaMas)
{
    ajustes("respaldos_mensuales=0\n");
    crear_carpeta(carpeta());
    std::vector<std::string> viejos;
    for (int dia = 1; dia <= 30; ++dia) {
        char nombre[64];
        std::snprintf(nombre, sizeof nombre, "sistema_2026-01-%02d_22-00-00.db", dia);
        viejos.push_back(nombre);
        std::ofstream(carpeta() + "/" + nombre) << "copia vieja";
    }
    const std::vector<std::string> ajenos = {"SISTEMA_2020-01-01_00-00-00.db",
                                             "notas.txt",
                                             "sistema.db",
                                             "sistema_2020-01-01_00-00-00.db.bak",
                                             "sistema_2020-1-01_00-00-00.db",
                                             "sistema_2020-01-01_00-00-00_1.db"};
    for (const std::string& n : ajenos) std::ofstream(carpeta() + "/" + n) << n;
    fs::create_directory(carpeta() + "/sistema_2019-01-01_00-00-00.db");
    const Instantanea antes = instantanea(carpeta());

    respaldar(rutas, reloj);
    std::vector<std::string> esperados(viejos.begin() + 1, viejos.end());
    esperados.push_back("sistema_2026-03-14_21-05-09_000001.db");
    EXPECT_EQ(respaldos_en(carpeta()), esperados);

    ajustes("respaldos_conservar=2\nrespaldos_mensuales=0\n");
    reloj.fijar("2026-03-15 21:00:00");
    respaldar(rutas, reloj);
    EXPECT_EQ(respaldos_en(carpeta()), (std::vector<std::string>{"sistema_2026-03-14_21-05-09_000001.db",
                                                                 "sistema_2026-03-15_21-00-00_000002.db"}));

    const Instantanea despues = instantanea(carpeta());
    for (const std::string& n : ajenos) EXPECT_EQ(despues.at(n), antes.at(n)) << n;
    EXPECT_TRUE(fs::is_directory(carpeta() + "/sistema_2019-01-01_00-00-00.db"));
}

// Besides the newest copies, the first copy of each of the last months
// stays: a fault noticed late still finds a good copy.
TEST_F(Respaldos, ConservaLaPrimeraCopiaDeCadaMes)
{
    ajustes("respaldos_conservar=2\nrespaldos_mensuales=2\n");
    for (const char* momento : {"2025-12-01 21:00:00", "2025-12-02 21:00:00", "2026-01-05 21:00:00",
                                "2026-01-06 21:00:00", "2026-02-02 21:00:00", "2026-02-03 21:00:00"}) {
        reloj.fijar(momento);
        respaldar(rutas, reloj);
    }
    EXPECT_EQ(respaldos_en(carpeta()), (std::vector<std::string>{"sistema_2026-01-05_21-00-00_000003.db",
                                                                 "sistema_2026-02-02_21-00-00_000005.db",
                                                                 "sistema_2026-02-03_21-00-00_000006.db"}));
}

struct CasoReloj {
    const char* caso;
    std::vector<std::string> antes;
    int conservar;
    std::vector<std::string> despues;
};

[[maybe_unused]] void PrintTo(const CasoReloj& c, std::ostream* os) { *os << c.caso; }

// The clock is behind the last copy (a dead battery, a wrong date typed):
// the copy just made is kept, and it is the one start-up names.
TEST_F(Respaldos, UnRelojAtrasadoNoCuestaUnaCopia)
{
    const CasoReloj casos[] = {
        {"copia numerada del futuro",
         {"sistema_2026-12-17_21-00-00_000041.db"},
         1,
         {"sistema_2026-03-14_21-05-09_000042.db"}},
        {"copias de la forma vieja del futuro",
         {"sistema_2099-01-01_00-00-00.db", "sistema_2026-03-13_21-00-00.db"},
         1,
         {"sistema_2026-03-14_21-05-09_000001.db"}},
        {"misma hora que la última",
         {"sistema_2026-03-14_21-05-09_000007.db"},
         2,
         {"sistema_2026-03-14_21-05-09_000007.db", "sistema_2026-03-14_21-05-09_000008.db"}},
    };
    for (const CasoReloj& c : casos) {
        fs::remove_all(carpeta());
        crear_carpeta(carpeta());
        for (const std::string& n : c.antes) fs::copy_file(rutas.DB_PATH, carpeta() + "/" + n);
        ajustes("respaldos_mensuales=0\nrespaldos_conservar=" + std::to_string(c.conservar) + "\n");

        const std::string hecha = respaldar(rutas, reloj);
        EXPECT_EQ(respaldos_en(carpeta()), c.despues) << c.caso;
        EXPECT_EQ(hecha, carpeta() + "/" + c.despues.back()) << c.caso;
        const ErrorBD danada("database disk image is malformed", SQLITE_CORRUPT);
        EXPECT_EQ(respaldo_para_restaurar(rutas, danada), hecha) << c.caso;
    }
}

// Waits up to 20 s for a file another process creates.
bool esperar_archivo(const std::string& ruta)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(ruta) && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fs::exists(ruta);
}

// Two closings in the same second, in two processes: the second copy is made
// whole while the first is still writing into the backup folder. Both
// succeed, neither removes the other's files, and what has a backup's name
// is a whole copy.
TEST_F(Respaldos, DosCopiasEnElMismoSegundoDejanUnaCopiaEntera)
{
    llenar(20000);
    const std::string copiando = rutas.BASE_DIR + "/primera_copiando";
    const std::string segunda_hecha = rutas.BASE_DIR + "/segunda_hecha";
    const int primera = lanzar([&] {
        respaldar(rutas, reloj, [&](std::uintmax_t, std::uintmax_t) {
            if (fs::exists(copiando)) return;
            std::ofstream(copiando) << "";
            if (!esperar_archivo(segunda_hecha)) ::_exit(2);
        });
    });
    ASSERT_TRUE(esperar_archivo(copiando));
    const std::string segunda = respaldar(rutas, reloj);
    std::ofstream(segunda_hecha) << "";
    const int estado = esperar_hijo(primera);

    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    const std::vector<std::string> hechos = respaldos_en(carpeta());
    ASSERT_FALSE(hechos.empty());
    EXPECT_TRUE(fs::exists(segunda));
    for (const std::string& n : hechos) {
        EXPECT_EQ(leer(carpeta() + "/" + n, "PRAGMA quick_check"), Filas{{std::string("ok")}}) << n;
        EXPECT_EQ(leer(carpeta() + "/" + n, "SELECT COUNT(*) FROM pagos"), sql("SELECT COUNT(*) FROM pagos")) << n;
    }
    EXPECT_EQ(incompletas(carpeta()), std::vector<std::string>{});
    EXPECT_EQ(incompletas(rutas.DB_DIR), std::vector<std::string>{});
}

// The backup folder is slow (a pendrive, a network share): while the copy
// is still being written there, another process sells with a wait far
// shorter than the copy, and its sale goes through. The copy is the
// database as it was before that sale.
TEST_F(Respaldos, LaVentaDeOtraTerminalNoEsperaALaCarpetaLenta)
{
    llenar(20000);
    int venta = -1;
    bool copia_en_curso = false;
    const std::string hecha = respaldar(rutas, reloj, [&](std::uintmax_t, std::uintmax_t) {
        if (venta != -1) return;
        copia_en_curso = respaldos_en(carpeta()).empty();
        venta = esperar_hijo(lanzar([this] {
            Conexion c(rutas.DB_PATH, 200);
            Transaccion t(c);
            c.ejecutar("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Tarjeta', 3.5, '2026-03-14 21:05:09')");
            t.confirmar();
        }));
        // The rest of a slow copy.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    EXPECT_TRUE(copia_en_curso);
    EXPECT_TRUE(WIFEXITED(venta) && WEXITSTATUS(venta) == 0) << venta;
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pagos"), (Filas{{20001LL}}));
    EXPECT_EQ(leer(hecha, "SELECT COUNT(*) FROM pagos"), (Filas{{20000LL}}));
}

// After a closing, while the copy runs, the window says so: busy cursor and
// a progress window with what is being done. Both are gone afterwards.
TEST_F(Respaldos, MientrasCopiaLaVentanaLoDice)
{
    llenar(20000);
    bool cursor_ocupado = false;
    QString visible;
    respaldar_tras_cierre(entorno, nullptr, [&](std::uintmax_t, std::uintmax_t) {
        cursor_ocupado = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) visible = p->labelText();
    });
    EXPECT_TRUE(cursor_ocupado);
    EXPECT_EQ(visible, "Copiando la base de datos…");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogos.cajas.empty());
    EXPECT_EQ(respaldos_en(carpeta()).size(), 1u);
}

struct CasoCarpeta {
    const char* caso;
    // Relative to the base folder.
    std::string configurada;
    std::function<void(const std::string& base)> preparar;
    // "{base}" stands for the base folder.
    std::string motivo;
};

// A folder that cannot take the copy: the reason is told in Spanish, no
// folder is made on the local disk in its place, nothing is left behind.
TEST_F(Respaldos, CarpetaQueNoSirveDiceElMotivoEnCastellano)
{
    std::unique_ptr<Inmutable> candado;
    const CasoCarpeta casos[] = {
        {"pendrive sin montar", "usb/cafeteria", [](const std::string&) {},
         "No existe la carpeta {base}/usb (¿está conectado el pendrive o la unidad de red?)."},
        {"un archivo en su lugar", "usb", [](const std::string& b) { std::ofstream(b + "/usb") << "x"; },
         "{base}/usb no es una carpeta."},
        {"un archivo en lugar del pendrive", "usb/cafeteria",
         [](const std::string& b) { std::ofstream(b + "/usb") << "x"; }, "{base}/usb no es una carpeta."},
        {"sin permiso de escritura", "usb",
         [&candado](const std::string& b) {
             fs::create_directory(b + "/usb");
             candado = std::make_unique<Inmutable>(b + "/usb");
         },
         "No hay permiso para escribir en {base}/usb."},
    };
    for (const CasoCarpeta& c : casos) {
        QTemporaryDir otra;
        const std::string base = otra.path().toStdString();
        c.preparar(base);
        if (candado && !candado->activo()) continue;
        ajustes("carpeta_respaldos=" + base + "/" + c.configurada + "\n");
        const Instantanea antes = instantanea(base);
        std::string motivo = c.motivo;
        motivo.replace(motivo.find("{base}"), 6, base);
        try {
            respaldar(rutas, reloj);
            ADD_FAILURE() << c.caso << ": la copia no debía hacerse";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), motivo) << c.caso;
        }
        candado.reset();
        EXPECT_EQ(instantanea(base), antes) << c.caso;
        EXPECT_EQ(incompletas(rutas.DB_DIR), std::vector<std::string>{}) << c.caso;
    }
}

// A copy that does not pass the check is not kept, and the older backups
// stay although only one is to be kept.
TEST_F(Respaldos, CopiaQueNoPasaLaVerificacionNoQuedaNiBorraLasAnteriores)
{
    llenar(20000);
    ajustes("respaldos_conservar=1\n");
    reloj.fijar("2026-03-13 21:00:00");
    respaldar(rutas, reloj);
    const Instantanea antes = instantanea(carpeta());

    const long long pagina = entero(sql("PRAGMA page_size")[0][0]);
    const long long raiz = entero(sql("SELECT rootpage FROM sqlite_master WHERE name = 'pagos'")[0][0]);
    {
        std::fstream f(rutas.DB_PATH, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((raiz - 1) * pagina + 16);
        f << std::string(200, '\xAB');
    }
    reloj.fijar("2026-03-14 21:00:00");
    try {
        respaldar(rutas, reloj);
        ADD_FAILURE() << "la copia de una base dañada no debe quedar";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "La copia no pasó la comprobación: la base de datos misma puede estar dañada. Las copias "
                     "anteriores se conservan.");
    }
    EXPECT_EQ(instantanea(carpeta()), antes);
    EXPECT_EQ(incompletas(rutas.DB_DIR), std::vector<std::string>{});
}

// A second process keeps selling, five payments per transaction, while the
// copy is made: the copy is the file at one moment, whole transactions
// only, equal to the file's first rows.
TEST_F(Respaldos, CopiaMientrasOtroProcesoEscribeEsUnMomentoEntero)
{
    llenar(100000);
    const long long inicial = 100000;
    auto vender = [this] {
        Conexion c(rutas.DB_PATH);
        for (long long k = 1;; ++k) {
            Transaccion t(c);
            for (int i = 0; i < 5; ++i)
                c.ejecutar("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Tarjeta', ?, '2026-03-14 12:00:00')",
                           {static_cast<double>(k)});
            t.confirmar();
            // A till between two sales, so that readers get their turn.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto pagos = [this] { return entero(sql("SELECT COUNT(*) FROM pagos")[0][0]); };
    // True once the writer has gone past `n` payments; false if it stopped.
    auto esperar_pagos = [&](long long n) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pagos() < n && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return pagos() >= n;
    };
    std::string copia;
    bool escribia = false;
    {
        const HijoMatado escritor{lanzar(vender)};
        escribia = esperar_pagos(inicial + 50);
        copia = respaldar(rutas, reloj);
        escribia = escribia && esperar_pagos(pagos() + 50);
    }
    ASSERT_TRUE(escribia) << "el otro proceso dejó de escribir";

    EXPECT_EQ(leer(copia, "PRAGMA integrity_check"), Filas{{std::string("ok")}});
    const long long en_copia = entero(leer(copia, "SELECT COUNT(*) FROM pagos")[0][0]);
    EXPECT_GE(en_copia, inicial + 50);
    EXPECT_EQ((en_copia - inicial) % 5, 0);
    EXPECT_LT(en_copia, pagos());
    const char* filas = "SELECT id, tipo, monto, fecha FROM pagos ORDER BY id";
    Filas del_archivo = leer(rutas.DB_PATH, filas);
    del_archivo.resize(en_copia);
    EXPECT_EQ(leer(copia, filas), del_archivo);
}

// The process is killed while it copies or checks: the database is left as
// it was and no file has a backup's name; the next copy goes through and
// clears what the killed ones left.
TEST_F(Respaldos, ProcesoMuertoDuranteLaCopiaNoDejaUnRespaldoAMedias)
{
    llenar(100000);
    const std::string bytes = contenido(rutas.DB_PATH);
    crear_carpeta(carpeta());
    auto hay_incompleta = [this] { return !incompletas(rutas.DB_DIR).empty() || !incompletas(carpeta()).empty(); };
    int a_medias = 0;
    for (int espera_ms : {0, 1, 3, 8, 15, 30, 60}) {
        // What the last one left would pass for this one's start.
        for (const std::string& donde : {rutas.DB_DIR, carpeta()})
            for (const std::string& n : incompletas(donde)) fs::remove(fs::path(donde) / n);
        const int pid = lanzar([this] { respaldar(rutas, reloj); });
        int estado = 0;
        bool termino = false;
        while (!hay_incompleta() && !(termino = ::waitpid(pid, &estado, WNOHANG) == pid))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!termino) {
            std::this_thread::sleep_for(std::chrono::milliseconds(espera_ms));
            ::kill(pid, SIGKILL);
            estado = esperar_hijo(pid);
        }
        EXPECT_EQ(contenido(rutas.DB_PATH), bytes) << espera_ms;
        const std::vector<std::string> hechos = respaldos_en(carpeta());
        if (WIFSIGNALED(estado) && hechos.empty()) {
            ++a_medias;
            continue;
        }
        // It got past the rename: longer waits would too. What has a
        // backup's name is a whole copy.
        for (const std::string& n : hechos)
            EXPECT_EQ(leer(carpeta() + "/" + n, "PRAGMA quick_check"), Filas{{std::string("ok")}});
        break;
    }
    RecordProperty("a_medias", a_medias);
    EXPECT_GE(a_medias, 3);

    const std::string ultima = respaldar(rutas, reloj);
    EXPECT_EQ(leer(ultima, "PRAGMA quick_check"), Filas{{std::string("ok")}});
    EXPECT_FALSE(hay_incompleta());
    EXPECT_EQ(contenido(rutas.DB_PATH), bytes);
}

// A power cut left copies half-made, here and beside the database, of other
// moments and of the older name form: the next copy removes them, and
// nothing that only looks like them.
TEST_F(Respaldos, LaCopiaSiguienteQuitaLosRestosDeUnCorte)
{
    crear_carpeta(carpeta());
    const std::vector<std::string> restos = {"sistema_2026-03-10_21-00-00.db.incompleto",
                                             "sistema_2026-03-11_21-00-00_000003_00ff00ff00ff00ff.db.incompleto"};
    const std::vector<std::string> parecidos = {"sistema_2026-03-10_21-00-00.db.incompleto.txt", "notas.db.incompleto",
                                                "sistema.db.incompleto",
                                                "sistema_2026-03-11_21-00-00_000003_00FF00FF00FF00FF.db.incompleto"};
    for (const std::string& n : restos) {
        std::ofstream(carpeta() + "/" + n) << "a medias";
        std::ofstream(rutas.DB_DIR + "/" + n) << "a medias";
    }
    for (const std::string& n : parecidos) std::ofstream(carpeta() + "/" + n) << n;
    fs::create_directory(carpeta() + "/sistema_2026-03-09_21-00-00.db.incompleto");

    const std::string hecha = respaldar(rutas, reloj);

    std::vector<std::string> quedan = parecidos;
    quedan.push_back(fs::path(hecha).filename().string());
    quedan.push_back("sistema_2026-03-09_21-00-00.db.incompleto");
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(nombres(carpeta()), quedan);
    EXPECT_EQ(incompletas(rutas.DB_DIR), std::vector<std::string>{});
}

// A file that is in the way, not damaged, gets no advice to overwrite it.
TEST_F(Respaldos, OtrosFallosDelArranqueNoAconsejanRestaurar)
{
    respaldar(rutas, reloj);
    fs::remove(rutas.DB_PATH);
    fs::create_directory(rutas.DB_PATH);
    Arranque a(entorno);
    EXPECT_FALSE(a.iniciar());
    EXPECT_EQ(dialogos.ultima().texto, "No se pudo preparar la base de datos:\nunable to open database file");
}

}  // namespace
