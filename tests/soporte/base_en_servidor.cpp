#include "soporte/base_en_servidor.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "store/motor/conexion.h"

std::optional<std::string> servidor_pg_de_entorno()
{
    const char* servidor = std::getenv("CAFETERIA_PG");
    if (!servidor || !*servidor) return std::nullopt;
    return std::string(servidor);
}

BaseEnServidor::BaseEnServidor(const std::string& servidor, const std::string& prefijo, AlNoBorrarla al_no_borrarla)
    : servidor_(servidor), al_no_borrarla_(std::move(al_no_borrarla))
{
    static int cuenta = 0;
    // Programs may run side by side on the one server.
    nombre_ = prefijo + "_" + std::to_string(getpid()) + "_" + std::to_string(++cuenta);
    // A database name cannot be bound; this one is made here of the
    // program's own prefix and digits.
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
        const std::string motivo = "no se pudo borrar la base " + nombre_ + ": " + e.what();
        if (al_no_borrarla_)
            al_no_borrarla_(motivo);
        else
            std::cerr << motivo << std::endl;
    }
}
