#pragma once
// The database engines the storage tests run on, and a database of its own
// for each test on the throwaway PostgreSQL server that CTest starts.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "soporte/base_en_servidor.h"

enum class Motor { Sqlite, Postgresql };

inline const std::vector<Motor> MOTORES = {Motor::Sqlite, Motor::Postgresql};

// "Sqlite" / "Postgresql", for the names of parameterised tests and their
// messages.
std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info);
void PrintTo(Motor motor, std::ostream* os);

// Why a test on the server did not run.
constexpr const char* SIN_SERVIDOR = "CAFETERIA_PG no está definida: no hay servidor PostgreSQL de pruebas";

// A database of its own for a test on the test server; a drop that fails
// fails the test.
class BaseDePrueba : public BaseEnServidor {
public:
    explicit BaseDePrueba(const std::string& servidor);
};
