#pragma once
// Small RAII layer over the SQLite C API and, for a café whose terminals
// share a server, over PostgreSQL's libpq; the schema set-up and the query
// routine that both main windows use.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/configuracion.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

class SentenciaServidor;

// A value as SQLite stores it: null, integer, real or text.
using Valor = std::variant<std::monostate, long long, double, std::string>;
using Fila = std::vector<Valor>;
using Filas = std::vector<Fila>;
using Parametros = std::vector<Valor>;

// A database path that names a server starts with PREFIJO_POSTGRESQL.
bool es_postgresql(const std::string& ruta);

// Whether a server's SQLSTATE says it could not be reached, or was lost
// (the connection broken, the server shutting down under it).
bool estado_sin_servidor(std::string_view estado);

// How the program says so, before the reason.
inline constexpr const char* TEXTO_SIN_SERVIDOR = "No se pudo conectar con el servidor de datos:\n";

// A failure reported by the database; what() is SQLite's own message, or the
// server's. codigo() is a SQLite result code on both engines, so that callers
// compare against one set of codes; estado() is the server's SQLSTATE, empty
// on SQLite.
class ErrorBD : public std::runtime_error {
public:
    ErrorBD(const std::string& mensaje, int codigo, std::string estado = {});
    int codigo() const { return codigo_; }
    const std::string& estado() const { return estado_; }
    // The server could not be reached, or was lost: the windows word this
    // apart from a file that cannot be opened.
    bool sin_servidor() const { return estado_sin_servidor(estado_); }
    // A number past what its type holds: a sum of integers past 64 bits.
    bool desborde() const { return estado_ == ESTADO_DESBORDE; }
    static constexpr const char* ESTADO_DESBORDE = "22003";

private:
    int codigo_;
    std::string estado_;
};

// Readers that follow SQLite's own conversions between storage classes.
std::string texto(const Valor& v);
double real(const Valor& v);
long long entero(const Valor& v);
bool es_nulo(const Valor& v);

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
// A server connection waits espera_ms for a row another terminal locked.
class Conexion {
public:
    explicit Conexion(const std::string& ruta, int espera_ms = ESPERA_CONEXION_MS);

    Filas ejecutar(std::string_view sql, const Parametros& params = {});
    bool es_postgresql() const { return servidor_ != nullptr; }
    // SQLite's own handle, for what only SQLite has (online backup, progress
    // handler); a server connection has none, and asking is a bug.
    sqlite3* crudo() const;
    pg_conn* servidor() const { return servidor_.get(); }

private:
    friend class Transaccion;
    // For a rollback that must not throw: a destructor's.
    void ejecutar_sin_fallar(const char* sql) noexcept;

    struct Cerrar {
        void operator()(sqlite3* db) const;
    };
    struct CerrarServidor {
        void operator()(pg_conn* conexion) const;
    };
    std::unique_ptr<sqlite3, Cerrar> db_;
    std::unique_ptr<pg_conn, CerrarServidor> servidor_;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless
// confirmar() was called. Writers take the lock up front so a second
// program instance waits at the start instead of failing half-way. A server
// has no such database-wide lock: there it is BEGIN (READ COMMITTED) and one
// advisory lock that every terminal's writers take, so that writers take
// turns there too.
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

// Creates the seven tables when missing and adds the later columns, the
// substring index over product names, then the cash count's own tables and
// the sales detail's (tickets, their lines, the numbering counters, the
// closings' Z numbers), and the comandas' tables. On a file that an earlier run already brought
// up to date it only reads the file's stamp, and takes no write lock.
// On a server the same tables get the server's types and the version goes
// in version_esquema; a database not created with the C locale and UTF-8
// is refused with ErrorBD, since its names would sort and fold otherwise.
void crear_y_actualizar_tablas(Conexion& c);

// Outcome of one call of the query routine.
struct Resultado {
    bool ok = false;
    Filas filas;
    std::string error;
};

// One statement with its parameters, for the grouped form below.
struct Paso {
    std::string sql;
    Parametros params;
};

// The query routine: opens the file for one statement with a 20 s busy
// timeout, fetches every row, commits and closes. A failure while executing
// or committing prints "{prefijo}{error}" on standard output and comes back
// as ok=false with no rows. A file that cannot be opened at all throws
// ErrorBD and prints nothing.
Resultado ejecutar_consulta(const std::string& db_path, std::string_view sql, const Parametros& params,
                            std::string_view prefijo);

// A window's query routine as its helpers receive it, with the window's
// own diagnostic line.
using Consulta = std::function<Resultado(const std::string&, const Parametros&)>;

// What must still hold once the write lock is held: nothing when it does,
// otherwise the reason to give up.
using Condicion = std::function<std::optional<std::string>(Conexion&)>;

// Same contract, for several statements that must land together or not at
// all: one transaction, the rows of the last statement returned. The write
// lock is taken at the start, so waiting for another instance ends, within
// espera_ms, either in the whole group or in nothing. A condition given is
// checked under that lock before the first statement; when it gives a
// reason, nothing is written and the reason comes back as the error. A
// server that cancels the group for a deadlock or a serialization failure
// gets the whole group, condition included, again, a few times. A server
// out of reach fails the group like any statement, with TEXTO_SIN_SERVIDOR
// before its reason; a file that cannot be opened at all throws ErrorBD.
Resultado ejecutar_en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, std::string_view prefijo,
                                  int espera_ms = ESPERA_CONSULTA_MS, const Condicion& condicion = {});

// The order screen's form of it for the table operations: "Error: " as the
// prefix, the usual wait, and a file that cannot be opened at all coming
// back as one more failure instead of an exception.
Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion);

// A window's grouped query routine, as its helpers receive it.
using ConsultaJuntas = std::function<Resultado(const std::vector<Paso>&, const Condicion&)>;
