/*
 * Builds the product catalogue the benchmarks read. Each catalogue has a temporary folder with its
 * own paths, and its database is either a file in that folder or a new database on a server. The
 * database is filled in one transaction with 40 categories and the requested number of products.
 * The products come from a fixed-seed generator and are inserted in multi-row statements of up to
 * 250 rows each. catalogos_generados always puts the file catalogue first and adds a server one
 * when servidor_pg_de_entorno names a server. A catalogue must stay alive while measurements run,
 * because its temporary folder is removed with it.
 */
#include "comun/catalogo.h"

#include <cstdint>
#include <stdexcept>

#include "store/motor/conexion.h"

namespace {

const char* const INSERTAR_CATEGORIA = "INSERT INTO categorias (nombre) VALUES (?)";
// The VALUES list is completed by insertar_productos, which repeats FILA_PRODUCTO.
const char* const INSERTAR_PRODUCTOS = "INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES ";
const char* const FILA_PRODUCTO = "(?, ?, ?, ?)";
// Products per statement: one round trip each on a server, where a hundred
// thousand single-row statements would take longer than the measurements.
constexpr int POR_SENTENCIA = 250;

// A name joins a base, a detail and a size, which gives only 16 × 16 × 4 = 1024 combinations. The
// trailing index is what keeps every name distinct.
const char* const BASES[] = {"Café", "Té",      "Jugo", "Sándwich", "Torta",   "Empanada",  "Pizza",  "Ensalada",
                             "Agua", "Cerveza", "Vino", "Licuado",  "Tostado", "Medialuna", "Helado", "Flan"};
const char* const DETALLES[] = {"con leche",    "doble",      "de naranja",  "de jamón y queso",
                                "de chocolate", "de carne",   "napolitana",  "mixta",
                                "sin gas",      "rubia",      "tinto",       "de frutilla",
                                "integral",     "de manteca", "de vainilla", "casero"};
const char* const TAMANOS[] = {"chico", "mediano", "grande", "XL"};

// A small fixed-seed generator keeps the catalogue the same on every run.
struct Semilla {
    // Changing this starting value changes every generated catalogue.
    std::uint64_t estado = 88172645463325252ull;
    std::uint64_t siguiente()
    {
        estado ^= estado << 13;
        estado ^= estado >> 7;
        estado ^= estado << 17;
        return estado;
    }
};

// Builds the statement for a batch: 2 rows give "... VALUES (?, ?, ?, ?), (?, ?, ?, ?)".
std::string insertar_productos(std::size_t filas)
{
    std::string sql = INSERTAR_PRODUCTOS;
    for (std::size_t i = 0; i < filas; ++i) sql += (i ? ", " : "") + std::string(FILA_PRODUCTO);
    return sql;
}

}  // namespace

CatalogoGenerado::CatalogoGenerado(int productos, const std::optional<std::string>& servidor)
    : base_(servidor ? std::make_unique<BaseEnServidor>(*servidor, "medida") : nullptr),
      rutas_(Rutas::desde_base(dir_.path().toStdString()))
{
    // This check runs after the initialisers have already built rutas_ from the folder's path.
    if (!dir_.isValid()) throw std::runtime_error("no se pudo crear la carpeta temporal");
    // Only the database moves to the server; every other path stays in the local folder.
    if (base_) rutas_.DB_PATH = base_->db_path();
    auto conexion = conectar(rutas_);
    Transaccion t(*conexion);
    for (int c = 1; c <= 40; ++c) conexion->ejecutar(INSERTAR_CATEGORIA, {"Categoría " + std::to_string(c)});
    Semilla azar;
    Parametros lote;
    const auto insertar_lote = [&] {
        // The batch holds four parameters per product, so its size divided by four is the row
        // count: 1000 parameters give 250 rows.
        conexion->ejecutar(insertar_productos(lote.size() / 4), lote);
        lote.clear();
    };
    for (int i = 0; i < productos; ++i) {
        // Each product draws six numbers in this fixed order. Reordering the draws changes the
        // catalogue.
        const std::string nombre = std::string(BASES[azar.siguiente() % std::size(BASES)]) + " "
                                   + DETALLES[azar.siguiente() % std::size(DETALLES)] + " "
                                   + TAMANOS[azar.siguiente() % std::size(TAMANOS)] + " " + std::to_string(i);
        // 100 plus 0 to 1999 gives 100 to 2099 cents, so prices run from 1.00 to 20.99.
        const double precio = static_cast<double>(100 + azar.siguiente() % 2000) / 100.0;
        // From 1 to 40, the numbers of the 40 categories inserted above.
        const long long categoria = static_cast<long long>(1 + azar.siguiente() % 40);
        const long long ventas = static_cast<long long>(azar.siguiente() % 1000);
        lote.insert(lote.end(), {nombre, precio, categoria, ventas});
        // A batch is flushed as soon as it holds 250 products' worth of parameters.
        if (lote.size() == std::size_t{4} * POR_SENTENCIA) insertar_lote();
    }
    // Flushes the leftover products: 1100 products give four full batches and then one of 100.
    if (!lote.empty()) insertar_lote();
    t.confirmar();
    // A server's own statistics, which its planner needs on a table this
    // size, would come from autovacuum some time after the load; the
    // measurements start right away.
    if (conexion->es_postgresql()) conexion->ejecutar("ANALYZE");
    // A pooler route is set only for a server catalogue; a file catalogue ignores
    // CAFETERIA_PG_POOLER.
    const auto pooler = pooler_pg_de_entorno();
    if (base_ && pooler) {
        por_pooler_ = rutas_;
        por_pooler_->DB_PATH = base_->db_path_por(*pooler);
    }
}

std::vector<std::unique_ptr<CatalogoGenerado>> catalogos_generados(int productos)
{
    std::vector<std::unique_ptr<CatalogoGenerado>> catalogos;
    catalogos.push_back(std::make_unique<CatalogoGenerado>(productos));
    if (const auto servidor = servidor_pg_de_entorno())
        catalogos.push_back(std::make_unique<CatalogoGenerado>(productos, *servidor));
    return catalogos;
}
