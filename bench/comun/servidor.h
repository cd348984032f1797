#pragma once
// The same benchmarks on a PostgreSQL server, next to the SQLite file:
// CAFETERIA_PG names the server (a db_path, "postgresql:" and a libpq
// connection text), as for the tests. Without it the server rows are not
// registered, so the CI run on small data needs no server.

#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "core/instalacion.h"

// The server's db_path; nothing when CAFETERIA_PG is unset or empty.
std::optional<std::string> servidor_de_medidas();

// A row's name on the engine that `rutas` names: "BM_venta" + piso on the
// file, "BM_venta_servidor" + piso on a server, so that each engine's row
// sits next to its own floor ("_Piso", which must come last).
std::string nombre_medida(const std::string& operacion, const char* piso, const Rutas& rutas);

// `medida`, run on `rutas` under that name.
using Medida = void (*)(benchmark::State&, const Rutas&);
benchmark::internal::Benchmark* registrar_medida(const std::string& operacion, const char* piso, Medida medida,
                                                 const Rutas& rutas);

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
