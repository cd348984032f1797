/*
 * Names each engine for parameterised test names and gtest's printing, and builds each test's
 * database with a callback that reports every problem it is given as a test failure.
 */
#include "soporte/servidor_pg.h"

namespace {

const char* nombre(Motor motor)
{
    switch (motor) {
    case Motor::Sqlite: return "Sqlite";
    case Motor::Postgresql: return "Postgresql";
    case Motor::Pgbouncer: return "Pgbouncer";
    }
    return "";
}

}  // namespace

std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info) { return nombre(info.param); }

void PrintTo(Motor motor, std::ostream* os) { *os << nombre(motor); }

BaseDePrueba::BaseDePrueba(const std::string& servidor)
    : BaseEnServidor(servidor, "prueba", [](const std::string& motivo) { ADD_FAILURE() << motivo; })
{
}
