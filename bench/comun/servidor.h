#pragma once
// The same benchmarks on a PostgreSQL server, next to the SQLite file:
// CAFETERIA_PG names the server (a db_path, "postgresql:" and a libpq
// connection text), as for the tests. Without it the server rows are not
// registered, so the CI run on small data needs no server.

#include <optional>
#include <string>

#include "core/instalacion.h"

// The server's db_path; nothing when CAFETERIA_PG is unset or empty.
std::optional<std::string> servidor_de_medidas();

// The suffix that sets a server row apart from the file's row of the same
// operation: "venta_servidor" next to "venta", each with its own floor.
inline constexpr const char* SUFIJO_SERVIDOR = "_servidor";

// A new, empty database (C locale, UTF-8) on the server, dropped with every
// connection to it when the object goes away, so that a server kept
// between runs is not left full of generated data.
class BaseEnServidor {
public:
    explicit BaseEnServidor(const std::string& servidor);
    ~BaseEnServidor();
    BaseEnServidor(const BaseEnServidor&) = delete;
    BaseEnServidor& operator=(const BaseEnServidor&) = delete;

    const std::string& db_path() const { return db_path_; }
    // `rutas` with this database in place of the file.
    Rutas rutas(Rutas rutas) const;

private:
    std::string servidor_;
    std::string nombre_;
    std::string db_path_;
};
