#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "store/caja/cierre_datos.h"
#include "store/catalogo/busqueda_productos.h"
#include "store/catalogo/sql_catalogo.h"
#include "store/consulta.h"
#include "ui/catalogo/lista_productos.h"

namespace {

const char* const INSERTAR = "INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES (?, ?, ?, ?)";

// Pieces that LOWER and LIKE treat differently from the index: capitals
// (folded by both for A-Z only), accented letters and their capitals (the
// index folds them, LIKE does not), the wildcards, spaces, digits, a quote
// and a character beyond the basic plane.
const std::vector<std::string> PIEZAS = {"a", "b", "c", "A", "B", "á", "Á", "é",  "É",
                                         "ñ", "Ñ", "%", "_", " ", "1", "2", "\"", "😀"};

class Fuente {
public:
    explicit Fuente(unsigned semilla) : azar_(semilla) {}
    int entre(int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(azar_); }
    std::string texto(int largo)
    {
        std::string t;
        for (int i = 0; i < largo; ++i) t += PIEZAS[entre(0, static_cast<int>(PIEZAS.size()) - 1)];
        return t;
    }

private:
    std::mt19937 azar_;
};

class BusquedaIndice : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Rutas rutas = Rutas::desde_base(dir.path().toStdString());
    std::unique_ptr<Conexion> c = conectar(rutas);

    void agregar(const Valor& nombre, long long ventas, long long categoria = 1)
    {
        c->ejecutar(INSERTAR, {nombre, 1.5 + static_cast<double>(ventas), categoria, ventas});
    }
    Filas pedido(const std::string& texto) { return buscar_productos_pedido(rutas.DB_PATH, texto, "Error: ").filas; }
    std::size_t por_indice(const std::string& texto)
    {
        return c->ejecutar(SQL_BUSCAR_PRODUCTOS_INDICE, {consulta_trigramas(texto), patron_busqueda(texto)}).size();
    }
};

// 5,000 awkward names: few sales figures, so that many rows tie; names
// repeated with other prices; very long names; one without a name and one
// that is a number; some in a category that does not exist.
void llenar(Conexion& c, Fuente& f)
{
    Transaccion t(c);
    for (int i = 1; i <= 3; ++i) c.ejecutar(sql_catalogo::NUEVA_CATEGORIA, {"Categoría " + std::to_string(i)});
    std::vector<std::string> nombres;
    for (int i = 0; i < 5000; ++i) {
        const int clase = f.entre(0, 19);
        std::string nombre = clase == 0 && !nombres.empty() ? nombres[f.entre(0, static_cast<int>(nombres.size()) - 1)]
                             : clase == 1                   ? f.texto(f.entre(300, 600))
                                                            : f.texto(f.entre(1, 12));
        nombres.push_back(nombre);
        c.ejecutar(INSERTAR, {nombre, static_cast<double>(f.entre(100, 999)) / 100.0,
                              static_cast<long long>(f.entre(1, 4)), static_cast<long long>(f.entre(0, 9))});
    }
    c.ejecutar(INSERTAR, {std::monostate{}, 1.0, 1LL, 5LL});
    c.ejecutar(INSERTAR, {12345LL, 1.0, 1LL, 5LL});
    t.confirmar();
}

// Every page of the administration search from `desde` on, as the list
// reads them.
Filas paginas_admin(const std::string& ruta, const std::string& texto, long long desde, int cuantas, bool indice)
{
    const long long limite = cuantas;
    Filas todas;
    for (;;) {
        const Filas pagina = indice ? buscar_productos_admin(ruta, texto, desde, cuantas, "Error: ").filas
                                    : ejecutar_consulta(ruta, SQL_BUSCAR_PRODUCTOS_ADMIN,
                                                        {patron_busqueda(texto), desde, limite}, "Error: ")
                                          .filas;
        todas.insert(todas.end(), pagina.begin(), pagina.end());
        if (static_cast<int>(pagina.size()) < cuantas) return todas;
        desde = entero(pagina.back().at(0)) + 1;
    }
}

TEST_F(BusquedaIndice, AmbasBusquedasDanLasFilasYElOrdenDeSusSentencias)
{
    Fuente f(20240531);
    llenar(*c, f);
    int servidos = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string texto = f.texto(f.entre(1, 6));
        SCOPED_TRACE("texto «" + texto + "»");
        const Parametros patron{patron_busqueda(texto)};
        const Filas esperadas = c->ejecutar(SQL_BUSCAR_PRODUCTOS, patron);
        ASSERT_EQ(pedido(texto), esperadas);
        // The index path on its own, also for texts the search would walk.
        const std::string consulta = consulta_trigramas(texto);
        if (!consulta.empty()) {
            ++servidos;
            ASSERT_EQ(c->ejecutar(SQL_BUSCAR_PRODUCTOS_INDICE, {consulta, patron[0]}), esperadas);
        }
        if (i % 4 == 0) {
            const long long desde = f.entre(0, 5000);
            ASSERT_EQ(paginas_admin(rutas.DB_PATH, texto, desde, FILAS_POR_PAGINA, true),
                      paginas_admin(rutas.DB_PATH, texto, desde, FILAS_POR_PAGINA, false));
        }
    }
    EXPECT_GT(servidos, 500);
}

// A long rare text: the walk gives up and the index answers.
const std::string RARO = "zanahoria glaseada";

TEST_F(BusquedaIndice, UnCambioDeNombreSeEncuentraEnSeguidaHagaloQuienLoHaga)
{
    // Many best sellers ahead of the products of the test, so the walk runs
    // out of budget.
    {
        Transaccion t(*c);
        c->ejecutar(sql_catalogo::NUEVA_CATEGORIA, {std::string("Postres")});
        for (int i = 0; i < 3000; ++i) agregar("Café con leche " + std::to_string(i), 1000);
        t.confirmar();
    }
    Conexion otra(rutas.DB_PATH);
    const auto programa = [&](const char* sql, const Parametros& p) {
        ASSERT_TRUE(ejecutar_consulta(rutas.DB_PATH, sql, p, "Error: ").ok);
    };
    agregar("Tarta", 1);
    EXPECT_EQ(pedido(RARO).size(), 0u);
    programa(sql_catalogo::RENOMBRAR_PRODUCTO, {"Zanahoria glaseada", std::string("Tarta")});
    EXPECT_EQ(pedido(RARO).size(), 1u);
    otra.ejecutar("UPDATE productos SET nombre = ? WHERE nombre = ?",
                  {std::string("Budín"), std::string("Zanahoria glaseada")});
    EXPECT_EQ(pedido(RARO).size(), 0u);
    programa(sql_catalogo::NUEVO_PRODUCTO, {"ZANAHORIA GLASEADA chica", 2.0, 1LL});
    EXPECT_EQ(pedido(RARO).size(), 1u);
    otra.ejecutar(INSERTAR, {std::string("zanahoria glaseada grande"), 3.0, 1LL, 0LL});
    EXPECT_EQ(pedido(RARO).size(), 2u);
    programa(sql_catalogo::BORRAR_PRODUCTO, {std::string("ZANAHORIA GLASEADA chica")});
    EXPECT_EQ(pedido(RARO).size(), 1u);
    otra.ejecutar("DELETE FROM productos WHERE nombre = ?", {std::string("zanahoria glaseada grande")});
    EXPECT_EQ(pedido(RARO).size(), 0u);
    otra.ejecutar("UPDATE productos SET nombre = ? WHERE nombre = ?",
                  {std::string("Zanahoria glaseada"), std::string("Budín")});
    EXPECT_EQ(pedido(RARO).size(), 1u);
    // An id changed by hand moves the row in the index too.
    otra.ejecutar("UPDATE productos SET id = 999999 WHERE nombre = ?", {std::string("Zanahoria glaseada")});
    EXPECT_EQ(pedido(RARO), (Filas{{std::string("Zanahoria glaseada"), 2.5}}));
    const Filas admin = buscar_productos_admin(rutas.DB_PATH, RARO, 0, FILAS_POR_PAGINA, "Error: ").filas;
    ASSERT_EQ(admin.size(), 1u);
    EXPECT_EQ(entero(admin[0][0]), 999999);
}

// The set-up fills the index whenever it had to make any of its parts: a
// file from before the index, or names changed while its triggers were
// missing.
TEST_F(BusquedaIndice, LaPuestaAPuntoRehaceElIndiceQueFaltaODesfasado)
{
    const std::vector<std::vector<std::string>> arreglos = {
        {"DROP TRIGGER indice_nombres_alta", "DROP TRIGGER indice_nombres_baja", "DROP TRIGGER indice_nombres_cambio",
         "DROP TABLE indice_nombres"},
        {"DROP TRIGGER indice_nombres_cambio"},
    };
    for (const auto& arreglo : arreglos) {
        SCOPED_TRACE(arreglo.back());
        c->ejecutar("DELETE FROM productos");
        agregar("Tarta", 1);
        {
            Conexion a_mano(rutas.DB_PATH);
            for (const std::string& sql : arreglo) a_mano.ejecutar(sql);
            a_mano.ejecutar("PRAGMA user_version = 0");
            a_mano.ejecutar("UPDATE productos SET nombre = 'Zanahoria glaseada'");
        }
        conectar(rutas);
        EXPECT_EQ(por_indice(RARO), 1u);
        EXPECT_EQ(por_indice("Tarta"), 0u);
    }
}

}  // namespace
