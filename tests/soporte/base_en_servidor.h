#pragma once
// A throwaway database on the PostgreSQL server that CAFETERIA_PG names,
// for the tests and the benchmarks alike.

#include <functional>
#include <optional>
#include <string>

// The server's db_path ("postgresql:" and a libpq connection text);
// nothing when CAFETERIA_PG is unset or empty.
std::optional<std::string> servidor_pg_de_entorno();
// The same server reached through PgBouncer in transaction pooling mode,
// from CAFETERIA_PG_POOLER; nothing when it is unset or empty.
std::optional<std::string> pooler_pg_de_entorno();

// A new, empty database on the server (C locale, UTF-8), named after
// `prefijo` and this process, dropped with every connection to it when the
// object goes away. A drop that fails is told to `al_no_borrarla`, or on
// standard error when none is given.
class BaseEnServidor {
public:
    using AlNoBorrarla = std::function<void(const std::string& motivo)>;

    BaseEnServidor(const std::string& servidor, const std::string& prefijo, AlNoBorrarla al_no_borrarla = {});
    ~BaseEnServidor();
    BaseEnServidor(const BaseEnServidor&) = delete;
    BaseEnServidor& operator=(const BaseEnServidor&) = delete;

    const std::string& db_path() const { return db_path_; }
    // The database's db_path through another way to the same server (a
    // pooler in front of it).
    std::string db_path_por(const std::string& acceso) const;

private:
    std::string servidor_;
    std::string nombre_;
    std::string db_path_;
    AlNoBorrarla al_no_borrarla_;
};
