#include "store/motor/conexion.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>

#include "store/motor/postgresql.h"
#include "store/motor/sesiones.h"

bool es_postgresql(const std::string& ruta) { return ruta.starts_with(PREFIJO_POSTGRESQL); }

namespace {

[[noreturn]] void fallar(sqlite3* db, int codigo)
{
    const std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
    // sum() past the largest integer: the state a server gives the same fault.
    throw ErrorBD(mensaje, codigo, mensaje == "integer overflow" ? ErrorBD::ESTADO_DESBORDE : "");
}

bool solo_espacios(const char* resto)
{
    for (; resto && *resto; ++resto)
        if (*resto != ' ' && *resto != '\n' && *resto != '\t' && *resto != '\r' && *resto != ';') return false;
    return true;
}

}  // namespace

void Sentencia::Finalizar::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Sentencia::Sentencia(Conexion& c, std::string_view sql)
{
    if (c.es_postgresql()) {
        servidor_ = std::make_unique<SentenciaServidor>(c.servidor(), sql);
        return;
    }
    db_ = c.crudo();
    const char* resto = nullptr;
    sqlite3_stmt* compilada = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &compilada, &resto);
    stmt_.reset(compilada);
    if (rc != SQLITE_OK) fallar(db_, rc);
    if (!solo_espacios(resto) && resto < sql.data() + sql.size())
        throw ErrorBD("You can only execute one statement at a time.", SQLITE_MISUSE);
}

Sentencia::~Sentencia() = default;

void Sentencia::enlazar(const Parametros& params)
{
    if (servidor_) return servidor_->enlazar(params);
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const Valor& v = params[i];
        int rc = SQLITE_OK;
        if (auto e = std::get_if<long long>(&v))
            rc = sqlite3_bind_int64(stmt_.get(), i + 1, *e);
        else if (auto d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(stmt_.get(), i + 1, *d);
        else if (auto s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(stmt_.get(), i + 1, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt_.get(), i + 1);
        if (rc != SQLITE_OK) fallar(db_, rc);
    }
}

void Sentencia::reiniciar()
{
    if (stmt_) sqlite3_reset(stmt_.get());
}

Filas Sentencia::todas()
{
    Filas filas;
    cada_fila([&filas](const Fila& f) { filas.push_back(f); });
    return filas;
}

void Sentencia::cada_fila(const std::function<void(const Fila&)>& recibir)
{
    if (servidor_) return servidor_->cada_fila(recibir);
    if (!stmt_) return;  // blank statement text
    const int columnas = sqlite3_column_count(stmt_.get());
    for (;;) {
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fallar(db_, rc);
        Fila fila;
        fila.reserve(columnas);
        for (int c = 0; c < columnas; ++c) {
            switch (sqlite3_column_type(stmt_.get(), c)) {
            case SQLITE_INTEGER: fila.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt_.get(), c))); break;
            case SQLITE_FLOAT: fila.emplace_back(sqlite3_column_double(stmt_.get(), c)); break;
            case SQLITE_NULL: fila.emplace_back(std::monostate{}); break;
            default: {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), c));
                fila.emplace_back(std::string(p, sqlite3_column_bytes(stmt_.get(), c)));
            }
            }
        }
        recibir(fila);
    }
}

namespace {

// Every event opens a connection of its own, whose page cache starts empty
// and is freed when it closes. Taken from the heap, those pages went back to
// the system at each close and were faulted in again at the next keystroke,
// which cost more than the search itself. A pool set aside once and never
// freed keeps them resident; pages beyond it still come from the heap.
bool reservar_cache_de_paginas()
{
    constexpr int PAGINA = 4096;  // SQLite's default page size
    constexpr int PAGINAS = 512;
    int cabecera = 0;
    sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &cabecera);
    const int ranura = PAGINA + cabecera;
    // Never freed: a connection may still be open while statics are torn down.
    static auto* const reserva = new std::uint64_t[(static_cast<std::size_t>(ranura) * PAGINAS + 7) / 8];
    // Refused once SQLite has started (a test that used it directly first):
    // the pages then come from the heap as before.
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, reserva, ranura, PAGINAS) == SQLITE_OK;
}

}  // namespace

Conexion::Conexion(const std::string& ruta, int espera_ms) : espera_ms_(espera_ms)
{
    if (::es_postgresql(ruta)) {
        std::string conninfo = ruta.substr(PREFIJO_POSTGRESQL.size());
        pg_conn* sesion = tomar_sesion(conninfo);
        servidor_ = std::unique_ptr<pg_conn, DevolverServidor>(sesion, DevolverServidor{std::move(conninfo)});
        return;
    }
    [[maybe_unused]] static const bool reservada = reservar_cache_de_paginas();
    // Every connection lives and dies on the GUI thread, so SQLite's own
    // per-call locking only costs time.
    constexpr int modo = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* abierta = nullptr;
    int rc = sqlite3_open_v2(ruta.c_str(), &abierta, modo, nullptr);
    // A failed open still hands back a handle, which must be closed too.
    db_.reset(abierta);
    std::string mensaje;
    if (rc != SQLITE_OK) {
        mensaje = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    } else if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        // A file that cannot be written opens read-only without a word, and
        // the first sale would fail after the customer was served: it counts
        // as a file that cannot be opened.
        rc = SQLITE_READONLY;
        mensaje = sqlite3_errstr(rc);
    }
    if (rc != SQLITE_OK) throw ErrorBD(mensaje, rc);
    sqlite3_busy_timeout(db_.get(), espera_ms);
}

// sqlite3_close_v2 cannot fail on a valid handle: a statement still alive
// would keep the connection until it is finalized, never leave it open for
// good, and the sanitizer build reports such a statement as a leak.
void Conexion::Cerrar::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void Conexion::DevolverServidor::operator()(pg_conn* conexion) const { devolver_sesion(conninfo, conexion); }

void Conexion::reabrir()
{
    // When no new session opens, the lost one stays and fails again; the
    // lost one, handed back, is closed there.
    servidor_.reset(tomar_sesion(servidor_.get_deleter().conninfo));
}

sqlite3* Conexion::crudo() const
{
    if (servidor_) throw std::logic_error("SQLite-only call on a PostgreSQL connection");
    return db_.get();
}

void Conexion::ejecutar_sin_fallar(const char* sql) noexcept
{
    if (servidor_)
        ejecutar_en_servidor_sin_fallar(servidor_.get(), sql);
    else
        sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
}

namespace {

// Readings, which the program never writes through: sent twice, they do
// nothing twice.
bool solo_lee(std::string_view sql) { return sql.starts_with("SELECT ") || sql.starts_with("WITH "); }

}  // namespace

Filas Conexion::ejecutar(std::string_view sql, const Parametros& params)
{
    const auto una_vez = [&] {
        Sentencia s(*this, sql);
        s.enlazar(params);
        return s.todas();
    };
    if (!servidor_ || !sin_transaccion(servidor_.get()) || !solo_lee(sql)) return una_vez();
    try {
        return una_vez();
    } catch (const ErrorBD& e) {
        if (!e.sin_servidor()) throw;
    }
    reabrir();
    return una_vez();
}

namespace {

// A server has no lock over the whole database: every terminal's writers
// take this one instead, so that they take turns as on a SQLite file. A
// check made inside a transaction (the table's lines as the screen loaded
// them, a free table, a day not yet closed, an account's rules, the next
// number) then still holds when the writes land. Any number, the same for
// every terminal of every version.
constexpr long long CERROJO_ESCRITURA = 0x436166655345;

}  // namespace

Transaccion::Transaccion(Conexion& c) : c_(c)
{
    if (!c_.es_postgresql()) {
        c_.ejecutar("BEGIN IMMEDIATE");
        return;
    }
    try {
        empezar_en_servidor(c_.servidor(), c_.espera_ms_, CERROJO_ESCRITURA);
        return;
    } catch (const ErrorBD& e) {
        // Nothing was done yet: a session lost under the BEGIN is replaced.
        if (!e.sin_servidor()) throw;
    }
    c_.reabrir();
    empezar_en_servidor(c_.servidor(), c_.espera_ms_, CERROJO_ESCRITURA);
}

Transaccion::~Transaccion()
{
    if (abierta_) c_.ejecutar_sin_fallar("ROLLBACK");
}

void Transaccion::confirmar()
{
    if (c_.es_postgresql())
        confirmar_en_servidor(c_.servidor());
    else
        c_.ejecutar("COMMIT");
    abierta_ = false;
}
