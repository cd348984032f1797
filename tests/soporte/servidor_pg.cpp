#include "soporte/servidor_pg.h"

std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info)
{
    return info.param == Motor::Sqlite ? "Sqlite" : "Postgresql";
}

void PrintTo(Motor motor, std::ostream* os) { *os << (motor == Motor::Sqlite ? "Sqlite" : "Postgresql"); }

BaseDePrueba::BaseDePrueba(const std::string& servidor)
    : BaseEnServidor(servidor, "prueba", [](const std::string& motivo) { ADD_FAILURE() << motivo; })
{
}
