#pragma once
// Small RAII layer over the SQLite C API and, for a café whose terminals
// share a server, over PostgreSQL's libpq: one statement, one connection,
// one transaction, on either engine.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/comun/configuracion.h"
#include "store/motor/valor.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

class SentenciaServidor;

// A database path that names a server starts with PREFIJO_POSTGRESQL.
bool es_postgresql(const std::string& ruta);

// How long a connection waits for another program instance's lock.
constexpr int ESPERA_CONEXION_MS = 5000;
constexpr int ESPERA_CONSULTA_MS = 20000;

class Conexion;

// One compiled statement, finalized when the object goes away, also when the
// constructor throws after compiling it. On a server the text is sent with
// its values when the rows are asked for.
class Sentencia {
public:
    Sentencia(Conexion& c, std::string_view sql);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    void enlazar(const Parametros& params);
    // Ready to run again with new values, without compiling the text again.
    void reiniciar();
    // Steps through every row; returns them with the selected columns in order.
    Filas todas();
    // The same rows handed over one at a time, never all held at once.
    void cada_fila(const std::function<void(const Fila&)>& recibir);

private:
    struct Finalizar {
        void operator()(sqlite3_stmt* stmt) const;
    };
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizar> stmt_;
    std::unique_ptr<SentenciaServidor> servidor_;
};

// One open database connection, closed when the object goes away.
// Opening a SQLite file creates it when missing; it never creates folders.
// On a server it is the process's idle session (sesiones.h), handed back
// when the object goes away; its transactions wait espera_ms for a row
// another terminal locked. A statement outside a transaction that finds the
// session lost before it could run is sent once more on a new session
// when running it twice cannot do anything twice: a reading, or the start
// of a transaction.
class Conexion {
public:
    explicit Conexion(const std::string& ruta, int espera_ms = ESPERA_CONEXION_MS);

    Filas ejecutar(std::string_view sql, const Parametros& params = {});
    bool es_postgresql() const { return servidor_ != nullptr; }
    // SQLite's own handle, for what only SQLite has (solo_sqlite.h) and for
    // the engine's own tests; a server connection has none, and asking is a
    // bug.
    sqlite3* crudo() const;
    pg_conn* servidor() const { return servidor_.get(); }

private:
    friend class Transaccion;
    // For a rollback that must not throw: a destructor's.
    void ejecutar_sin_fallar(const char* sql) noexcept;
    // A new session in place of a lost one.
    void reabrir();

    struct Cerrar {
        void operator()(sqlite3* db) const;
    };
    struct DevolverServidor {
        std::string conninfo;
        void operator()(pg_conn* conexion) const;
    };
    std::unique_ptr<sqlite3, Cerrar> db_;
    std::unique_ptr<pg_conn, DevolverServidor> servidor_;
    int espera_ms_;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless
// confirmar() was called. Writers take the lock up front so a second
// program instance waits at the start instead of failing half-way. A server
// has no such database-wide lock: there it is BEGIN (READ COMMITTED) and one
// advisory lock that every terminal's writers take, so that writers take
// turns there too. On a server a COMMIT left without an answer throws
// ErrorBD with sin_saber(): it is never sent again blindly.
class Transaccion {
public:
    explicit Transaccion(Conexion& c);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void confirmar();

private:
    Conexion& c_;
    bool abierta_ = true;
};
