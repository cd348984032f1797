// The rules behind the backup folder, without files: which names are
// backups and leftovers, the order copies were made in whatever the clock
// said, which copies a rotation keeps, the reasons told in Spanish, and the
// monthly setting.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/comun/motivo_archivo.h"
#include "core/respaldo/ajustes_respaldo.h"
#include "core/respaldo/nombre_respaldo.h"

namespace {

using Nombres = std::vector<std::string>;

// Accepted names are a stamp alone, or a stamp plus a sequence of six or seven digits. Rejected
// names include a two-digit or nineteen-digit sequence, a letter in the sequence, an empty
// sequence, an uppercase prefix, an unpadded month, a space for the underscore, and any suffix
// after ".db".
TEST(NombreRespaldo, LasDosFormasYNadaMas)
{
    for (const char* propio : {"sistema_2026-03-14_21-05-09.db", "sistema_2026-03-14_21-05-09_000042.db",
                               "sistema_2026-03-14_21-05-09_1234567.db"})
        EXPECT_TRUE(es_nombre_respaldo(propio)) << propio;
    for (const char* ajeno :
         {"sistema_2026-03-14_21-05-09.db.incompleto", "sistema_2026-03-14_21-05-09.db-journal",
          "Sistema_2026-03-14_21-05-09.db", "sistema_2026-3-14_21-05-09.db", "sistema_2026-03-14 21-05-09.db",
          "sistema_2026-03-14_21-05-0x.db", "xsistema_2026-03-14_21-05-09.db", "sistema.db", "",
          "sistema_2026-03-14_21-05-09_42.db", "sistema_2026-03-14_21-05-09_00004a.db",
          "sistema_2026-03-14_21-05-09_.db", "sistema_2026-03-14_21-05-09_0000000000000000001.db",
          "sistema_2026-03-14_21-05-09_000042_0123456789abcdef.db"})
        EXPECT_FALSE(es_nombre_respaldo(ajeno)) << ajeno;
    // The sequence is zero-padded to six digits, and a longer number is written in full.
    EXPECT_EQ(nombre_respaldo("2026-12-17_21-00-00", 42), "sistema_2026-12-17_21-00-00_000042.db");
    EXPECT_EQ(nombre_respaldo("2026-12-17_21-00-00", 1234567), "sistema_2026-12-17_21-00-00_1234567.db");
}

// A server's dumps sit in the same folder as their own kind: never offered
// to put back over the file, never rotated with its copies.
TEST(NombreRespaldo, LosVolcadosDelServidorSonOtraClase)
{
    // The dump kind uses the ".dump" extension. Each kind rejects the other's names, so checks on
    // dumps must pass the kind explicitly.
    const auto volcado = TipoRespaldo::volcado;
    const std::string nombre = nombre_respaldo("2026-12-17_21-00-00", 7, volcado);
    EXPECT_EQ(nombre, "sistema_2026-12-17_21-00-00_000007.dump");
    EXPECT_TRUE(es_nombre_respaldo(nombre, volcado));
    EXPECT_FALSE(es_nombre_respaldo(nombre));
    EXPECT_FALSE(es_nombre_respaldo("sistema_2026-12-17_21-00-00_000007.db", volcado));
    // Sequence 7 is higher, yet the dump is passed over, because only default-kind names compete
    // for the newest.
    EXPECT_EQ(mas_reciente({"sistema_2026-12-17_21-00-00_000006.db", nombre}), "sistema_2026-12-17_21-00-00_000006.db");
    // The mark goes after the sequence, the original extension stays, and ".incompleto" ends the
    // name.
    const std::string resto = nombre_incompleto(nombre, "0123456789abcdef");
    EXPECT_EQ(resto, "sistema_2026-12-17_21-00-00_000007_0123456789abcdef.dump.incompleto");
    EXPECT_TRUE(es_copia_incompleta(resto));
    // The stamp is rewritten as day/month/year followed by the time.
    EXPECT_EQ(fecha_de_respaldo(nombre), "17/12/2026 21:00:00");
}

// Only what a copy cut short leaves: never a backup, never a file that
// merely looks like one.
TEST(NombreRespaldo, RestosDeUnaCopiaCortada)
{
    // Judging by the rejected cases below, the mark must be 16 lowercase hexadecimal characters.
    const std::string marca = "0123456789abcdef";
    EXPECT_EQ(nombre_incompleto("sistema_2026-03-14_21-05-09_000042.db", marca),
              "sistema_2026-03-14_21-05-09_000042_0123456789abcdef.db.incompleto");
    // Both a numbered name with a mark and an old-form name without sequence or mark count as
    // leftovers.
    for (const char* resto : {"sistema_2026-03-14_21-05-09_000042_0123456789abcdef.db.incompleto",
                              "sistema_2026-03-14_21-05-09.db.incompleto"})
        EXPECT_TRUE(es_copia_incompleta(resto)) << resto;
    // Rejected names include a leftover with no mark, an uppercase or 15-character mark, a mark
    // with no sequence, and any text after ".incompleto".
    for (const char* ajeno :
         {"sistema_2026-03-14_21-05-09_000042.db", "sistema_2026-03-14_21-05-09_000042.db.incompleto",
          "sistema_2026-03-14_21-05-09_000042_0123456789ABCDEF.db.incompleto",
          "sistema_2026-03-14_21-05-09_000042_0123456789abcde.db.incompleto",
          "sistema_2026-03-14_21-05-09_0123456789abcdef.db.incompleto",
          "sistema_2026-03-14_21-05-09_000042_0123456789abcdef.db.incompleto.txt", "notas.db.incompleto",
          "sistema.db.incompleto", ".incompleto", "sistema_2026-03-14_21-05-09.db.incompleto2"})
        EXPECT_FALSE(es_copia_incompleta(ajeno)) << ajeno;
}

// The sequence, not the stamp, tells which copy came last; names of the
// older form come before every numbered one.
TEST(NombreRespaldo, OrdenEnQueSeHicieron)
{
    const Nombres nombres = {"sistema_2099-01-01_00-00-00.db", "sistema_2026-12-17_21-00-00_000041.db",
                             "sistema_2020-01-01_00-00-00_000042.db", "sistema_2025-01-01_00-00-00.db", "notas.txt"};
    // Sequence 000042 wins over a 2099 stamp and gives 43 as the next sequence. A list holding
    // only old-form names starts at 1. Among old-form names the later stamp is the newest, and
    // with no matching name the result is `std::nullopt`.
    EXPECT_EQ(mas_reciente(nombres), "sistema_2020-01-01_00-00-00_000042.db");
    EXPECT_EQ(siguiente_secuencia(nombres), 43);
    EXPECT_EQ(mas_reciente({"sistema_2099-01-01_00-00-00.db", "sistema_2025-01-01_00-00-00.db"}),
              "sistema_2099-01-01_00-00-00.db");
    EXPECT_EQ(siguiente_secuencia({"sistema_2099-01-01_00-00-00.db"}), 1);
    EXPECT_EQ(mas_reciente({"notas.txt"}), std::nullopt);
    EXPECT_TRUE(hecho_antes("sistema_2099-01-01_00-00-00.db", "sistema_2000-01-01_00-00-00_000001.db"));
    EXPECT_TRUE(hecho_antes("sistema_2026-01-01_00-00-00_000009.db", "sistema_2026-01-01_00-00-00_000010.db"));
    EXPECT_EQ(fecha_de_respaldo("sistema_2026-03-13_21-00-05_000042.db"), "13/03/2026 21:00:05");
}

// `conservar` is how many of the newest copies are kept. `mensuales` is how many recent months
// also keep their first copy. `sobran` is the expected removals, in the order they were made.
struct CasoRotacion {
    const char* caso;
    Nombres respaldos;  // in the order they were made
    int conservar;
    int mensuales;
    Nombres sobran;
};

TEST(NombreRespaldo, QueBorraLaRotacion)
{
    const Nombres anio = {
        "sistema_2025-11-03_21-00-00_000001.db", "sistema_2025-11-20_21-00-00_000002.db",
        "sistema_2025-12-01_21-00-00_000003.db", "sistema_2025-12-02_21-00-00_000004.db",
        "sistema_2026-01-05_21-00-00_000005.db", "sistema_2026-01-06_21-00-00_000006.db",
        "sistema_2026-01-07_21-00-00_000007.db",
    };
    // The second case keeps 000007 as newest plus the first copy of November, December and January
    // (000001, 000003, 000005), removing 2, 4 and 6. The fourth case keeps 000006 and 000007 and
    // still keeps 000005 as January's first. The fifth case keeps the numbered copy and the 02-01
    // old-form copy as February's first.
    const CasoRotacion casos[] = {
        {"las más nuevas", anio, 3, 0, {anio[0], anio[1], anio[2], anio[3]}},
        {"y la primera de cada mes", anio, 1, 12, {anio[1], anio[3], anio[5]}},
        {"de los últimos meses solamente", anio, 1, 2, {anio[0], anio[1], anio[3], anio[5]}},
        {"un mes ya conservado entre las nuevas", anio, 2, 1, {anio[0], anio[1], anio[2], anio[3]}},
        {"forma vieja antes que la nueva",
         {"sistema_2026-02-01_21-00-00.db", "sistema_2026-02-02_21-00-00.db", "sistema_2026-02-03_21-00-00_000001.db"},
         1,
         1,
         {"sistema_2026-02-02_21-00-00.db"}},
        // The clock went back a year after the last copy: the new copy has
        // the oldest stamp, and it is the one kept.
        {"reloj atrasado",
         {"sistema_2026-12-17_21-00-00_000041.db", "sistema_2025-12-17_21-00-00_000042.db"},
         1,
         0,
         {"sistema_2026-12-17_21-00-00_000041.db"}},
        {"ni una de más", {anio[0]}, 1, 0, {}},
    };
    for (const CasoRotacion& c : casos) {
        // The input is reversed so the result cannot depend on input order; the removals still
        // come back in creation order.
        Nombres desordenados(c.respaldos.rbegin(), c.respaldos.rend());
        // The last name made is passed as the copy just made.
        EXPECT_EQ(respaldos_sobrantes(desordenados, c.respaldos.back(), c.conservar, c.mensuales), c.sobran) << c.caso;
    }
}

// Two copies of one second may share the name: the one just made is not
// removed even when an older-looking sequence is the "newest".
TEST(NombreRespaldo, LaRecienHechaNuncaSeBorra)
{
    const Nombres respaldos = {"sistema_2026-03-14_21-00-00_000002.db", "sistema_2026-03-14_21-00-00_000003.db"};
    // With `conservar` at 1, 000003 stays as the newest and the just-made 000002 is spared too, so
    // nothing is removed.
    EXPECT_EQ(respaldos_sobrantes(respaldos, respaldos[0], 1, 0), Nombres{});
}

TEST(MotivoArchivo, EnCastellanoLasCausasComunes)
{
    const std::string ruta = "/media/usb/cafeteria";
    // Two pairs of causes share a message each: both permission errors, and full disk with file
    // too large. Every message names the path.
    const std::pair<std::errc, std::string> casos[] = {
        {std::errc::no_such_file_or_directory,
         "No existe la carpeta /media/usb/cafeteria (¿está conectado el pendrive o la unidad de red?)."},
        {std::errc::not_a_directory, "/media/usb/cafeteria no es una carpeta."},
        {std::errc::permission_denied, "No hay permiso para escribir en /media/usb/cafeteria."},
        {std::errc::operation_not_permitted, "No hay permiso para escribir en /media/usb/cafeteria."},
        {std::errc::read_only_file_system, "El disco de /media/usb/cafeteria es de solo lectura."},
        {std::errc::no_space_on_device, "No queda espacio en el disco de /media/usb/cafeteria."},
        {std::errc::file_too_large, "No queda espacio en el disco de /media/usb/cafeteria."},
    };
    for (const auto& [causa, texto] : casos) EXPECT_EQ(motivo_archivo(std::make_error_code(causa), ruta), texto);
    // Any cause not listed falls back to a generic text ending with the system's own message.
    const std::error_code raro = std::make_error_code(std::errc::too_many_links);
    EXPECT_EQ(motivo_archivo(raro, ruta), "Error del sistema en /media/usb/cafeteria: " + raro.message());
}

TEST(AjustesRespaldo, CuantosMesesSeConservan)
{
    // The directory is removed at scope exit, and "c.ini" does not exist yet, so the first read
    // finds no file.
    QTemporaryDir dir;
    const std::string ruta = dir.path().toStdString() + "/c.ini";
    // A missing file gives the default of 12, an empty value also gives 12, surrounding spaces are
    // trimmed, and 0 is accepted.
    EXPECT_EQ(leer_respaldos_mensuales(ruta), 12);
    for (auto [valor, esperado] : {std::pair{"", 12}, {" 3 ", 3}, {"0", 0}}) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(ruta) << "respaldos_mensuales=" << valor << "\n";
        EXPECT_EQ(leer_respaldos_mensuales(ruta), esperado) << valor;
    }
    // Negative numbers, words, decimals, trailing text and out-of-range values all throw instead
    // of falling back to 12.
    for (const char* malo : {"-1", "doce", "1.5", "12 meses", "99999999999"}) {
        std::ofstream(ruta) << "respaldos_mensuales=" << malo << "\n";
        EXPECT_THROW(leer_respaldos_mensuales(ruta), std::runtime_error) << malo;
    }
}

}  // namespace
