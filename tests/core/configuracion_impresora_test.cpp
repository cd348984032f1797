/*
 * Tests the printer settings: how a destination text parses into none, a TCP host and port, a
 * device path or a queue name and writes back unchanged; how saving rewrites only the printer keys
 * of an existing settings file; and how missing or bad values are read. Every rejected value
 * raises runtime_error, and the message for a bad line quotes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <QTemporaryDir>

#include "core/impresion/configuracion_impresora.h"

namespace {

// One valid destination text with the type, host or path, and port it must parse to.
struct CasoDestino {
    const char* texto;
    DestinoImpresora::Tipo tipo;
    const char* anfitrion_o_ruta;
    int puerto;
};

TEST(ConfiguracionImpresora, CadaFormaDelDestinoYLasMalEscritasSeRechazan)
{
    using T = DestinoImpresora::Tipo;
    // IPv6 hosts must be bracketed; the brackets are stripped from the host and restored when the
    // destination is written back.
    const CasoDestino validos[] = {
        {"", T::ninguno, "", 0},
        {"tcp:192.168.0.50:9100", T::tcp, "192.168.0.50", 9100},
        {"tcp:impresora.local:9100", T::tcp, "impresora.local", 9100},
        {"tcp:[::1]:9100", T::tcp, "::1", 9100},
        {"tcp:[fd00::50]:9100", T::tcp, "fd00::50", 9100},
        {"dispositivo:/dev/usb/lp0", T::dispositivo, "/dev/usb/lp0", 0},
        {"cola:Tickets_Caja", T::cola, "Tickets_Caja", 0},
    };
    for (const CasoDestino& c : validos) {
        const DestinoImpresora d = leer_destino(c.texto);
        EXPECT_EQ(d.tipo, c.tipo) << c.texto;
        EXPECT_EQ(d.tipo == T::tcp ? d.anfitrion : d.ruta, c.anfitrion_o_ruta) << c.texto;
        EXPECT_EQ(d.puerto, c.puerto) << c.texto;
        // Writing the parsed destination back must reproduce the input exactly.
        EXPECT_EQ(texto_destino(d), c.texto);
    }
    // Rejected: a missing, zero, out-of-range or non-numeric port, an empty path or queue, an
    // unknown or missing scheme, unbracketed IPv6, an IPv4 address in brackets, and unbalanced
    // brackets.
    for (const char* malo :
         {"tcp:192.168.0.50", "tcp::9100", "tcp:host:0", "tcp:host:70000", "tcp:host:91x",
          "dispositivo:", "cola:", "usb:/dev/usb/lp0", "192.168.0.50:9100", "tcp:::1:9100", "tcp:fd00::50:9100",
          "tcp:[::1]9100", "tcp:[]:9100", "tcp:[10.0.0.1]:9100", "tcp:[::1:9100", "tcp:::1]:9100"})
        EXPECT_THROW(leer_destino(malo), std::runtime_error) << malo;
}

TEST(ConfiguracionImpresora, GuardarCambiaSusLineasEnSuSitioYConservaLoDemas)
{
    QTemporaryDir dir;
    const std::string ruta = dir.filePath("cafeteria.ini").toStdString();
    std::ofstream(ruta) << "# Ajustes de la caja 2\n"
                           "contrasena_inicial=1234\n"
                           "impresora_tickets = tcp:10.0.0.9:9100\n"
                           "\n"
                           "# cuántos respaldos\n"
                           "respaldos_conservar=7\n"
                           "impresora_cajon=si\n";
    AjustesImpresora a;
    a.destino = leer_destino("dispositivo:/dev/usb/lp0");
    a.perfil.columnas = 32;
    a.perfil.tabla = TablaCodigos::cp858;
    a.perfil.corte = PerfilImpresora::Corte::total;
    a.perfil.cajon = false;
    a.nombre_cafe = "Café Aroma";
    a.cocina = leer_destino("tcp:10.0.0.7:9100", "impresora_cocina");
    a.envio = {2000, 7000, false};

    // Keys already in the file are rewritten in place, comments, blank lines and other keys keep
    // their place, and printer keys not yet present are appended in a fixed order.
    guardar_ajustes_impresora(ruta, a);

    std::ifstream f(ruta);
    const std::string escrito{std::istreambuf_iterator<char>(f), {}};
    // The tickets line loses its spaces around the equals sign, the drawer line changes in place,
    // and the limits 2000 and 7000 are written divided by a thousand, as 2 and 7.
    EXPECT_EQ(escrito,
              "# Ajustes de la caja 2\n"
              "contrasena_inicial=1234\n"
              "impresora_tickets=dispositivo:/dev/usb/lp0\n"
              "\n"
              "# cuántos respaldos\n"
              "respaldos_conservar=7\n"
              "impresora_cajon=no\n"
              "nombre_cafe=Café Aroma\n"
              "impresora_cocina=tcp:10.0.0.7:9100\n"
              "impresora_barra=\n"
              "impresora_columnas=32\n"
              "impresora_tabla=858\n"
              "impresora_corte=total\n"
              "abrir_documentos=no\n"
              "impresora_espera_conexion=2\n"
              "impresora_espera_total=7\n"
              "impresora_estado=no\n");
    const AjustesImpresora leido = leer_ajustes_impresora(ruta);
    // Reading the file back gives the same key-value pairs as were saved.
    EXPECT_EQ(pares_de(leido), pares_de(a));
    // The transports read the limits from the destination alone.
    for (const DestinoImpresora* d : {&leido.destino, &leido.cocina, &leido.barra}) EXPECT_EQ(d->envio, a.envio);
    EXPECT_FALSE(leido.abrir_en_visor());
}

TEST(ConfiguracionImpresora, SinLineasNoHayImpresoraYUnValorMalEscritoSeNombra)
{
    QTemporaryDir dir;
    const std::string ruta = dir.filePath("cafeteria.ini").toStdString();
    std::ofstream(ruta) << "contrasena_inicial=1234\n";
    // A file with no printer keys gives no destination, opening in the viewer, 48 columns and the
    // default envio of 3000, 10000 and true.
    const AjustesImpresora a = leer_ajustes_impresora(ruta);
    EXPECT_FALSE(a.destino.configurado());
    EXPECT_TRUE(a.abrir_en_visor());
    EXPECT_EQ(a.perfil.columnas, 48);
    EXPECT_EQ(a.envio, (EnvioImpresora{3000, 10000, true}));

    // Each bad line is written alone: an unsupported column count, code table or cut, a non yes/no
    // flag, a bad destination in any of the three keys, a zero connection wait, and a total wait
    // of 61 or with decimals.
    for (const char* linea : {"impresora_columnas=40", "impresora_tabla=437", "impresora_corte=medio",
                              "impresora_cajon=quizas", "impresora_tickets=lpt1", "impresora_cocina=lpt1",
                              "impresora_barra=tcp:sin-puerto", "impresora_espera_conexion=0",
                              "impresora_espera_total=61", "impresora_espera_total=2.5", "impresora_estado=quizas"}) {
        std::ofstream(ruta) << linea << "\n";
        try {
            leer_ajustes_impresora(ruta);
            ADD_FAILURE() << linea << " se aceptó";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(linea), std::string::npos) << e.what();
        }
    }
    // Each value alone is whole seconds, but the pair is rejected because the connection wait
    // exceeds the total.
    std::ofstream(ruta) << "impresora_espera_conexion=9\nimpresora_espera_total=5\n";
    EXPECT_THROW(leer_ajustes_impresora(ruta), std::runtime_error) << "connecting may not outlast the whole job";
}

}  // namespace
