#include "soporte/servidor_pg.h"

#include <unistd.h>

#include <cstdlib>

#include "store/store.h"

std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info)
{
    return info.param == Motor::Sqlite ? "Sqlite" : "Postgresql";
}

void PrintTo(Motor motor, std::ostream* os) { *os << (motor == Motor::Sqlite ? "Sqlite" : "Postgresql"); }

std::optional<std::string> servidor_de_pruebas()
{
    const char* servidor = std::getenv("CAFETERIA_PG");
    if (!servidor || !*servidor) return std::nullopt;
    return std::string(servidor);
}

BaseEnServidor::BaseEnServidor(const std::string& servidor) : servidor_(servidor)
{
    static int cuenta = 0;
    // Test programs may run side by side on the one server.
    nombre_ = "prueba_" + std::to_string(getpid()) + "_" + std::to_string(++cuenta);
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
        ADD_FAILURE() << "no se pudo borrar la base de prueba " << nombre_ << ": " << e.what();
    }
}
