#pragma once
// The PostgreSQL half of the storage layer: connecting through libpq, the
// statements' texts and values as the server takes them, its rows as the
// program's values and its errors as the SQLite codes the callers know.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "store/motor/valor.h"

struct pg_conn;
struct pg_result;

// A statement text with SQLite's placeholders ("?" and "?NNN") as the
// server's ("$1".."$n"), and how many values it takes. A "?" inside a
// '...' literal, a "..." name or a comment is text, not a placeholder.
struct TextoServidor {
    std::string sql;
    int parametros = 0;
};
TextoServidor marcadores_numerados(std::string_view sql);

// A value as the server reads it back into the same type: integers in
// decimal, reals in their shortest exact form ("Infinity", "-Infinity",
// "NaN" for the special ones), never through the C library's locale.
std::string texto_para_servidor(const Valor& v);

// Opens a server connection (conninfo in keyword/value form), UTF-8 on the
// wire. Throws ErrorBD with libpq's reason when the server cannot be
// reached. It carries no setting of its own: a pooler in transaction mode
// may run its next transaction on another server connection.
pg_conn* abrir_servidor(const std::string& conninfo);

// No transaction open on the session.
bool sin_transaccion(pg_conn* conexion);

// Starts a transaction that waits espera_ms for a locked row and holds the
// advisory lock `cerrojo` until it ends. On failure nothing stays open.
void empezar_en_servidor(pg_conn* conexion, int espera_ms, long long cerrojo);

// COMMIT. A session lost before the answer came throws ErrorBD with
// ESTADO_SIN_SABER: whether the work landed is unknown.
void confirmar_en_servidor(pg_conn* conexion);

// A statement on a server connection. The values are kept until the rows
// are asked for, and sent as text, null as null.
class SentenciaServidor {
public:
    SentenciaServidor(pg_conn* conexion, std::string_view sql);

    void enlazar(const Parametros& params);
    void cada_fila(const std::function<void(const Fila&)>& recibir);

private:
    pg_conn* conexion_;
    TextoServidor texto_;
    Parametros params_;
};

// For a rollback in a destructor: runs `sql` and ignores any failure.
void ejecutar_en_servidor_sin_fallar(pg_conn* conexion, const char* sql) noexcept;
