#include "comun/servidor.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>

#include "store/store.h"

std::optional<std::string> servidor_de_medidas()
{
    const char* servidor = std::getenv("CAFETERIA_PG");
    if (!servidor || !*servidor) return std::nullopt;
    return std::string(servidor);
}

std::string nombre_medida(const std::string& operacion, const char* piso, const Rutas& rutas)
{
    return operacion + (es_postgresql(rutas.DB_PATH) ? "_servidor" : "") + piso;
}

benchmark::internal::Benchmark* registrar_medida(const std::string& operacion, const char* piso, Medida medida,
                                                 const Rutas& rutas)
{
    auto* b = benchmark::RegisterBenchmark(nombre_medida(operacion, piso, rutas).c_str(), medida, std::cref(rutas));
    // On a server most of the time is spent in the server's process: a
    // minimum counted in this process's CPU time would take thousands of
    // iterations and many minutes per row.
    if (es_postgresql(rutas.DB_PATH)) b->UseRealTime();
    return b;
}

BaseEnServidor::BaseEnServidor(const std::string& servidor) : servidor_(servidor)
{
    static int cuenta = 0;
    // Benchmark programs may run side by side on the one server.
    nombre_ = "medida_" + std::to_string(getpid()) + "_" + std::to_string(++cuenta);
    // A database name cannot be bound; this one is made here of digits.
    Conexion(servidor_).ejecutar("CREATE DATABASE " + nombre_
                                 + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    // A later keyword wins over the same keyword earlier in the string.
    db_path_ = servidor_ + " dbname=" + nombre_;
}

BaseEnServidor::~BaseEnServidor()
{
    try {
        Conexion(servidor_).ejecutar("DROP DATABASE IF EXISTS " + nombre_ + " WITH (FORCE)");
    } catch (const ErrorBD& e) {
        std::cerr << "No se pudo borrar la base " << nombre_ << ": " << e.what() << std::endl;
    }
}

Rutas BaseEnServidor::rutas(Rutas rutas) const
{
    rutas.DB_PATH = db_path_;
    return rutas;
}
