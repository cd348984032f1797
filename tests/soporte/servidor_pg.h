#pragma once
// The database engines the storage tests run on, and a database of its own
// for each test on the throwaway PostgreSQL server that CTest starts.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soporte/base_en_servidor.h"

// Pgbouncer is the test server reached through PgBouncer in transaction
// pooling mode, where consecutive transactions of one connection may run on
// different server sessions.
enum class Motor { Sqlite, Postgresql, Pgbouncer };

inline const std::vector<Motor> MOTORES = {Motor::Sqlite, Motor::Postgresql};
// For the tests of what many terminals do at once (two processes racing, a
// sale, the day's closing, the comanda send), which also run through the
// pooler.
inline const std::vector<Motor> MOTORES_Y_POOLER = {Motor::Sqlite, Motor::Postgresql, Motor::Pgbouncer};

inline bool en_servidor_pg(Motor motor) { return motor != Motor::Sqlite; }

// "Sqlite" / "Postgresql" / "Pgbouncer", for the names of parameterised
// tests and their messages.
std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info);
void PrintTo(Motor motor, std::ostream* os);

// Why a test on the server did not run.
constexpr const char* SIN_SERVIDOR = "CAFETERIA_PG no está definida: no hay servidor PostgreSQL de pruebas";
constexpr const char* SIN_POOLER = "CAFETERIA_PG_POOLER no está definida: no hay PgBouncer de pruebas";

// A database of its own for a test on the test server; a drop that fails
// fails the test.
class BaseDePrueba : public BaseEnServidor {
public:
    explicit BaseDePrueba(const std::string& servidor);
};
