#pragma once
// The database engines the storage tests run on, and a database of its own
// for each test on the throwaway PostgreSQL server that CTest starts.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

enum class Motor { Sqlite, Postgresql };

inline const std::vector<Motor> MOTORES = {Motor::Sqlite, Motor::Postgresql};

// "Sqlite" / "Postgresql", for the names of parameterised tests and their
// messages.
std::string nombre_motor(const ::testing::TestParamInfo<Motor>& info);
void PrintTo(Motor motor, std::ostream* os);

// The test server's db_path (CAFETERIA_PG); nothing when the environment
// names none.
std::optional<std::string> servidor_de_pruebas();

// Why a test on the server did not run.
constexpr const char* SIN_SERVIDOR = "CAFETERIA_PG no está definida: no hay servidor PostgreSQL de pruebas";

// A new, empty database on the test server (C locale, UTF-8), dropped with
// every connection to it when the object goes away.
class BaseEnServidor {
public:
    explicit BaseEnServidor(const std::string& servidor);
    ~BaseEnServidor();
    BaseEnServidor(const BaseEnServidor&) = delete;
    BaseEnServidor& operator=(const BaseEnServidor&) = delete;

    const std::string& db_path() const { return db_path_; }

private:
    std::string servidor_;
    std::string nombre_;
    std::string db_path_;
};
