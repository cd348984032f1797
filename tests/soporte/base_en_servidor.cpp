#include "soporte/base_en_servidor.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "store/motor/conexion.h"

namespace {

std::optional<std::string> de_entorno(const char* variable)
{
    const char* valor = std::getenv(variable);
    if (!valor || !*valor) return std::nullopt;
    return std::string(valor);
}

}  // namespace

std::optional<std::string> servidor_pg_de_entorno() { return de_entorno("CAFETERIA_PG"); }

std::optional<std::string> pooler_pg_de_entorno() { return de_entorno("CAFETERIA_PG_POOLER"); }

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
    db_path_ = db_path_por(servidor_);
}

// A later keyword wins over the same keyword earlier in the string.
std::string BaseEnServidor::db_path_por(const std::string& acceso) const { return acceso + " dbname=" + nombre_; }

BaseEnServidor::~BaseEnServidor()
{
    // Straight to the server, never through a pooler: FORCE ends the
    // sessions a pooler keeps open on the database.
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
