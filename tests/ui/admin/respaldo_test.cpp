// Backups of the database: made after both closings, whole while another
// process writes, never left half-written under a backup's name, rotated
// without touching anything else, and named when the file is damaged.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "soporte/cierre.h"
#include "core/configuracion.h"
#include "app/inicio.h"
#include "store/respaldo_datos.h"
#include "soporte/robustez.h"
#include "ui/admin/cierre_hoy.h"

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

    static Filas leer(const std::string& archivo, const std::string& sentencia)
    {
        Conexion c(archivo);
        return c.ejecutar(sentencia);
    }

    // The administrator's "💰 CERRAR CAJA" with the window's own routine.
    void cerrar_caja()
    {
        ejecutar_cierre_hoy(entorno, nullptr, [this](const std::string& q, const Parametros& p) {
            return ejecutar_consulta(rutas.DB_PATH, q, p, "Error de base de datos: ");
        });
    }
};

TEST(NombreRespaldo, SoloLaFormaExacta)
{
    EXPECT_TRUE(es_nombre_respaldo("sistema_2026-03-14_21-05-09.db"));
    for (const char* ajeno :
         {"sistema_2026-03-14_21-05-09.db.incompleto", "sistema_2026-03-14_21-05-09.db-journal",
          "Sistema_2026-03-14_21-05-09.db", "sistema_2026-3-14_21-05-09.db", "sistema_2026-03-14 21-05-09.db",
          "sistema_2026-03-14_21-05-0x.db", "xsistema_2026-03-14_21-05-09.db", "sistema.db", ""})
        EXPECT_FALSE(es_nombre_respaldo(ajeno)) << ajeno;
}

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
        EXPECT_EQ(respaldar(rutas, reloj), esperada + "/sistema_2026-03-14_21-05-09.db") << linea;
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
    ASSERT_EQ(nombres(carpeta()), std::vector<std::string>{"sistema_2026-03-14_21-00-00.db"});
    const std::string copia = carpeta() + "/sistema_2026-03-14_21-00-00.db";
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
    EXPECT_EQ(dialogos.ultima().texto, QString::fromStdString("No se pudo crear la copia de seguridad:\n"
                                                              "No se pudo crear la carpeta " + archivo +
                                                              ": Not a directory"));
    EXPECT_EQ(cierres().size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(rutas.CIERRE_DIR), fs::directory_iterator{}), 1);
    EXPECT_EQ(contenido(archivo), "no soy una carpeta");
}

INSTANTIATE_TEST_SUITE_P(Cierres, TrasElCierre,
                         ::testing::Values(Cierre{"CerrarCaja", &TrasElCierre::cerrar_hoy, "Cierre Exitoso"},
                                           Cierre{"DiaPendienteAlArrancar", &TrasElCierre::cerrar_dia_pendiente,
                                                  "Éxito"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Thirty closings' copies are there already: the next one removes the
// oldest; a smaller setting removes down to it. Nothing but files of the
// exact backup name is ever removed.
TEST_F(Respaldos, LaRotacionConservaLasMasNuevasYNoTocaNadaMas)
{
    crear_carpeta(carpeta());
    std::vector<std::string> viejos;
    for (int dia = 1; dia <= 30; ++dia) {
        char nombre[64];
        std::snprintf(nombre, sizeof nombre, "sistema_2026-01-%02d_22-00-00.db", dia);
        viejos.push_back(nombre);
        std::ofstream(carpeta() + "/" + nombre) << "copia vieja";
    }
    const std::vector<std::string> ajenos = {"SISTEMA_2020-01-01_00-00-00.db", "notas.txt", "sistema.db",
                                             "sistema_2020-01-01_00-00-00.db.bak", "sistema_2020-1-01_00-00-00.db",
                                             "sistema_2020-01-01_00-00-00.db.incompleto"};
    for (const std::string& n : ajenos) std::ofstream(carpeta() + "/" + n) << n;
    fs::create_directory(carpeta() + "/sistema_2019-01-01_00-00-00.db");
    const Instantanea antes = instantanea(carpeta());

    respaldar(rutas, reloj);
    std::vector<std::string> esperados(viejos.begin() + 1, viejos.end());
    esperados.push_back("sistema_2026-03-14_21-05-09.db");
    EXPECT_EQ(respaldos_en(carpeta()), esperados);

    ajustes("respaldos_conservar=2\n");
    reloj.fijar("2026-03-15 21:00:00");
    respaldar(rutas, reloj);
    EXPECT_EQ(respaldos_en(carpeta()),
              (std::vector<std::string>{"sistema_2026-03-14_21-05-09.db", "sistema_2026-03-15_21-00-00.db"}));

    const Instantanea despues = instantanea(carpeta());
    for (const std::string& n : ajenos) EXPECT_EQ(despues.at(n), antes.at(n)) << n;
    EXPECT_TRUE(fs::is_directory(carpeta() + "/sistema_2019-01-01_00-00-00.db"));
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
        EXPECT_EQ(std::string(e.what()).rfind("la copia no pasó la verificación: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(instantanea(carpeta()), antes);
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
// it was and no file has a backup's name; the next copy goes through.
TEST_F(Respaldos, ProcesoMuertoDuranteLaCopiaNoDejaUnRespaldoAMedias)
{
    llenar(100000);
    const std::string bytes = contenido(rutas.DB_PATH);
    const std::string incompleta = carpeta() + "/sistema_2026-03-14_21-05-09.db.incompleto";
    int a_medias = 0;
    for (int espera_ms : {0, 1, 3, 8, 15, 30, 60}) {
        fs::remove(incompleta);
        const int pid = lanzar([this] { respaldar(rutas, reloj); });
        int estado = 0;
        bool termino = false;
        while (!fs::exists(incompleta) && !(termino = ::waitpid(pid, &estado, WNOHANG) == pid))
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

    respaldar(rutas, reloj);
    EXPECT_EQ(nombres(carpeta()), std::vector<std::string>{"sistema_2026-03-14_21-05-09.db"});
    EXPECT_EQ(contenido(rutas.DB_PATH), bytes);
}

// Start-up on a damaged file names the newest backup; put back as told, the
// program starts with the data of that closing.
TEST_F(Respaldos, BaseDanadaAlArrancarNombraElUltimoRespaldo)
{
    sql("INSERT INTO usuarios (usuario, contraseña, rol) VALUES ('admin', '1234', 'admin')");
    pagar("Efectivo", 7.5, "2026-03-12 20:00:00");
    reloj.fijar("2026-03-12 21:00:00");
    respaldar(rutas, reloj);
    marcar_cerrado("2026-03-12");
    reloj.fijar("2026-03-13 21:00:00");
    const std::string ultimo = respaldar(rutas, reloj);
    std::ofstream(carpeta() + "/sistema_2099-01-01_00-00-00.db.incompleto") << "x";
    {
        std::fstream f(rutas.DB_PATH, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f << std::string(3000, '\xAB');
    }
    {
        Arranque a(entorno);
        EXPECT_FALSE(a.iniciar());
    }
    ASSERT_EQ(dialogos.cajas.size(), 1u);
    EXPECT_EQ(dialogos.ultima().titulo, "Error");
    EXPECT_EQ(dialogos.ultima().texto,
              QString::fromStdString("No se pudo preparar la base de datos:\ndatabase disk image is malformed\n\n"
                                     "Copia de seguridad más reciente:\n" + ultimo +
                                     "\nCon el programa cerrado, cópiela sobre " + rutas.DB_PATH + "."));

    fs::copy_file(ultimo, rutas.DB_PATH, fs::copy_options::overwrite_existing);
    dialogos.cajas.clear();
    reloj.fijar("2026-03-14 08:00:00");
    Arranque a(entorno);
    EXPECT_TRUE(a.iniciar());
    EXPECT_TRUE(dialogos.cajas.empty());
    EXPECT_EQ(cierres().size(), 1u);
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
