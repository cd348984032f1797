#include "comun/catalogo.h"

#include <cstdint>
#include <stdexcept>

#include "store/store.h"

namespace {

const char* const INSERTAR_CATEGORIA = "INSERT INTO categorias (nombre) VALUES (?)";
const char* const INSERTAR_PRODUCTO =
    "INSERT INTO productos (nombre, precio, categoria_id, ventas) VALUES (?, ?, ?, ?)";

const char* const BASES[] = {"Café", "Té",      "Jugo", "Sándwich", "Torta",   "Empanada",  "Pizza",  "Ensalada",
                             "Agua", "Cerveza", "Vino", "Licuado",  "Tostado", "Medialuna", "Helado", "Flan"};
const char* const DETALLES[] = {"con leche",    "doble",      "de naranja",  "de jamón y queso",
                                "de chocolate", "de carne",   "napolitana",  "mixta",
                                "sin gas",      "rubia",      "tinto",       "de frutilla",
                                "integral",     "de manteca", "de vainilla", "casero"};
const char* const TAMANOS[] = {"chico", "mediano", "grande", "XL"};

// A small fixed-seed generator keeps the catalogue the same on every run.
struct Semilla {
    std::uint64_t estado = 88172645463325252ull;
    std::uint64_t siguiente()
    {
        estado ^= estado << 13;
        estado ^= estado >> 7;
        estado ^= estado << 17;
        return estado;
    }
};

}  // namespace

CatalogoGenerado::CatalogoGenerado(int productos) : rutas_(Rutas::desde_base(dir_.path().toStdString()))
{
    if (!dir_.isValid()) throw std::runtime_error("no se pudo crear la carpeta temporal");
    auto conexion = conectar(rutas_);
    Transaccion t(*conexion);
    for (int c = 1; c <= 40; ++c) conexion->ejecutar(INSERTAR_CATEGORIA, {"Categoría " + std::to_string(c)});
    Semilla azar;
    for (int i = 0; i < productos; ++i) {
        const std::string nombre = std::string(BASES[azar.siguiente() % std::size(BASES)]) + " "
                                   + DETALLES[azar.siguiente() % std::size(DETALLES)] + " "
                                   + TAMANOS[azar.siguiente() % std::size(TAMANOS)] + " " + std::to_string(i);
        const double precio = static_cast<double>(100 + azar.siguiente() % 2000) / 100.0;
        const long long categoria = static_cast<long long>(1 + azar.siguiente() % 40);
        const long long ventas = static_cast<long long>(azar.siguiente() % 1000);
        conexion->ejecutar(INSERTAR_PRODUCTO, {nombre, precio, categoria, ventas});
    }
    t.confirmar();
}
