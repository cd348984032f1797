#include "store/motor/conexion.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <system_error>

#include "core/literal_decimal.h"
#include "store/motor/esquema_servidor.h"
#include "store/motor/indice_nombres.h"
#include "store/motor/postgresql.h"
#include "store/sql_comandas.h"
#include "store/sql_dividir.h"
#include "store/sql_impresoras.h"
#include "store/sql_ventas.h"

ErrorBD::ErrorBD(const std::string& mensaje, int codigo, std::string estado)
    : std::runtime_error(mensaje), codigo_(codigo), estado_(std::move(estado))
{
}

bool es_postgresql(const std::string& ruta) { return ruta.starts_with(PREFIJO_POSTGRESQL); }

bool estado_sin_servidor(std::string_view estado) { return estado.starts_with("08") || estado.starts_with("57P0"); }

namespace {

// Stored texts are read with std::from_chars, never through the C library's
// locale, which the toolkit sets to the system's (a Spanish one reads "2.5"
// as 2). They take what strtod and strtoll take in the C locale: blanks, one
// optional sign, then the leading number; cifras is empty when a second sign
// follows.
struct NumeroAlInicio {
    bool negativo = false;
    std::string_view cifras;
};

NumeroAlInicio numero_al_inicio(std::string_view t)
{
    t = sin_blancos_ascii(t);
    NumeroAlInicio n;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        n.negativo = t.front() == '-';
        t.remove_prefix(1);
    }
    if (!t.empty() && t.front() != '+' && t.front() != '-') n.cifras = t;
    return n;
}

double real_de_texto(std::string_view t)
{
    const NumeroAlInicio n = numero_al_inicio(t);
    double valor = 0.0;
    const auto [fin, ec] = std::from_chars(n.cifras.data(), n.cifras.data() + n.cifras.size(), valor);
    if (ec == std::errc::result_out_of_range) {
        const auto literal = analizar_literal(std::string_view(n.cifras.data(), fin - n.cifras.data()));
        valor = literal && es_desbordamiento(*literal) ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        valor = 0.0;
    }
    return n.negativo ? -valor : valor;
}

long long entero_de_texto(std::string_view t)
{
    const NumeroAlInicio n = numero_al_inicio(t);
    constexpr unsigned long long MAXIMO = std::numeric_limits<long long>::max();
    unsigned long long magnitud = 0;
    const auto [fin, ec] = std::from_chars(n.cifras.data(), n.cifras.data() + n.cifras.size(), magnitud);
    // Beyond the range: the nearest end, as strtoll gives.
    if (ec == std::errc::result_out_of_range || magnitud > MAXIMO + (n.negativo ? 1 : 0))
        return n.negativo ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    if (ec != std::errc()) return 0;
    return n.negativo ? static_cast<long long>(0 - magnitud) : static_cast<long long>(magnitud);
}

}  // namespace

std::string texto(const Valor& v)
{
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        // Fifteen significant digits, as %.15g in the C locale.
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::general, 15).ptr);
    }
    return {};
}

double real(const Valor& v)
{
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto i = std::get_if<long long>(&v)) return static_cast<double>(*i);
    if (auto s = std::get_if<std::string>(&v)) return real_de_texto(*s);
    return 0.0;
}

long long entero(const Valor& v)
{
    if (auto i = std::get_if<long long>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<long long>(*d);
    if (auto s = std::get_if<std::string>(&v)) return entero_de_texto(*s);
    return 0;
}

bool es_nulo(const Valor& v) { return std::holds_alternative<std::monostate>(v); }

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

Conexion::Conexion(const std::string& ruta, int espera_ms)
{
    if (::es_postgresql(ruta)) {
        servidor_.reset(abrir_servidor(ruta.substr(PREFIJO_POSTGRESQL.size()), espera_ms));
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

Filas Conexion::ejecutar(std::string_view sql, const Parametros& params)
{
    Sentencia s(*this, sql);
    s.enlazar(params);
    return s.todas();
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
    c_.ejecutar("BEGIN");
    try {
        // Waits as long as the connection's lock_timeout allows.
        c_.ejecutar("SELECT pg_advisory_xact_lock(?)", {CERROJO_ESCRITURA});
    } catch (const ErrorBD&) {
        c_.ejecutar_sin_fallar("ROLLBACK");
        throw;
    }
}

Transaccion::~Transaccion()
{
    if (abierta_) c_.ejecutar_sin_fallar("ROLLBACK");
}

void Transaccion::confirmar()
{
    c_.ejecutar("COMMIT");
    abierta_ = false;
}

namespace {

// The version of the set-up below. Raise it by one whenever the set-up
// changes (a table, a column or an index added or altered): a file stamped
// with another version is set up again.
constexpr long long VERSION_ESQUEMA = 6;

const char* const TABLAS[] = {
    "CREATE TABLE IF NOT EXISTS pagos ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, tipo TEXT, monto REAL, fecha TEXT)",
    "CREATE TABLE IF NOT EXISTS cierres_caja ("
    "fecha TEXT PRIMARY KEY, total REAL, horario_ultimo_cierre TEXT)",
    "CREATE TABLE IF NOT EXISTS usuarios ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, usuario TEXT UNIQUE, contraseña TEXT, rol TEXT)",
    "CREATE TABLE IF NOT EXISTS categorias ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, nombre TEXT UNIQUE)",
    "CREATE TABLE IF NOT EXISTS productos ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, nombre TEXT, precio REAL, categoria_id INTEGER, "
    "FOREIGN KEY (categoria_id) REFERENCES categorias (id))",
    "CREATE TABLE IF NOT EXISTS mesas ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, numero TEXT UNIQUE, pos_x INTEGER, pos_y INTEGER, "
    "ancho INTEGER DEFAULT 80, alto INTEGER DEFAULT 50, sector TEXT DEFAULT 'Salón', "
    "estado TEXT DEFAULT 'libre')",
};

// asegurar_tabla_pedidos
const char* const TABLA_PEDIDOS =
    "CREATE TABLE IF NOT EXISTS pedidos_mesa ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, mesa INTEGER, producto TEXT, precio REAL)";

// Indexes keep the day lookups and the table lookups fast on large files;
// they add no table or column.
const char* const INDICES[] = {
    "CREATE INDEX IF NOT EXISTS idx_pagos_fecha ON pagos (fecha)",
    "CREATE INDEX IF NOT EXISTS idx_pedidos_mesa_mesa ON pedidos_mesa (mesa)",
    "CREATE INDEX IF NOT EXISTS idx_productos_categoria ON productos (categoria_id)",
    // The order screen's search walks this in its own order and stops at
    // the 20th match instead of sorting every match.
    "CREATE INDEX IF NOT EXISTS idx_productos_ventas_nombre ON productos (ventas DESC, nombre)",
    // A sale counts each line's product by name.
    "CREATE INDEX IF NOT EXISTS idx_productos_nombre ON productos (nombre)",
};

// The cash count: each day's opening float, the cash put in or taken out by
// hand, and the counts, numbered over the whole file and never reused.
// Amounts are whole cents, so that the drawer's sums never drift.
const char* const TABLAS_ARQUEO[] = {
    "CREATE TABLE IF NOT EXISTS fondos_caja ("
    "fecha TEXT PRIMARY KEY, monto_centavos INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS movimientos_caja ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL, hora TEXT NOT NULL, "
    "tipo TEXT NOT NULL CHECK (tipo IN ('Entrada', 'Salida')), "
    "monto_centavos INTEGER NOT NULL CHECK (monto_centavos >= 0), motivo TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS arqueos ("
    "numero INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL, hora TEXT NOT NULL, "
    "esperado_centavos INTEGER NOT NULL, contado_centavos INTEGER NOT NULL, "
    "diferencia_centavos INTEGER NOT NULL, nota TEXT NOT NULL)",
};

bool tiene_columna(Conexion& c, const char* tabla, const char* columna)
{
    if (c.es_postgresql()) return tiene_columna_en_servidor(c, tabla, columna);
    // PRAGMA arguments cannot be bound; the table names here are constants.
    for (const Fila& f : c.ejecutar(std::string("PRAGMA table_info(") + tabla + ")"))
        if (texto(f.at(1)) == columna) return true;
    return false;
}

// A table or column definition, in the server's types there.
void crear(Conexion& c, const char* sql)
{
    if (c.es_postgresql())
        c.ejecutar(para_postgresql(sql));
    else
        c.ejecutar(sql);
}

void asegurar_columna_ventas(Conexion& c)
{
    if (!tiene_columna(c, "productos", "ventas")) crear(c, "ALTER TABLE productos ADD COLUMN ventas INTEGER DEFAULT 0");
}

void asegurar_columnas_mesas(Conexion& c)
{
    if (!tiene_columna(c, "mesas", "descuento")) crear(c, "ALTER TABLE mesas ADD COLUMN descuento INTEGER DEFAULT 0");
    if (!tiene_columna(c, "mesas", "observacion")) crear(c, "ALTER TABLE mesas ADD COLUMN observacion TEXT DEFAULT ''");
}

// A finished set-up stamps the file's user_version with VERSION_ESQUEMA and
// the schema cookie (schema_version) it left. user_version alone is only
// what we wrote, and would not see a table dropped by hand; the cookie alone
// cannot tell which set-up ran. SQLite moves the cookie on every change to
// the schema, whoever makes it, so a file changed since its stamp (by hand,
// by another program version) no longer matches and is set up again.
constexpr long long COOKIES_POR_VERSION = 1000000;

long long sello(long long cookie) { return VERSION_ESQUEMA * COOKIES_POR_VERSION + cookie % COOKIES_POR_VERSION; }

// Both header values in one read. Naming the pragma tables loads the schema
// too, so a damaged file fails here as it would in the set-up.
bool esquema_al_dia(Conexion& c)
{
    const Fila f =
        c.ejecutar("SELECT user_version, schema_version FROM pragma_user_version, pragma_schema_version").at(0);
    return entero(f.at(0)) == sello(entero(f.at(1)));
}

void sellar(Conexion& c)
{
    const long long cookie = entero(c.ejecutar("PRAGMA schema_version").at(0).at(0));
    // A PRAGMA takes no parameters; the value is a number computed here.
    c.ejecutar("PRAGMA user_version = " + std::to_string(sello(cookie)));
}

}  // namespace

void crear_y_actualizar_tablas(Conexion& c)
{
    const bool servidor = c.es_postgresql();
    // A current file is only read: no write lock, so starting a window or
    // totalling a day never waits for another instance's sale.
    if (servidor ? version_en_servidor(c) == VERSION_ESQUEMA : esquema_al_dia(c)) return;
    // A database set up once was checked then: only a new one is asked.
    if (servidor) exigir_base_en_c(c);
    // The write lock serialises two set-ups, on a file and on a server.
    Transaccion t(c);
    for (const char* sql : TABLAS) crear(c, sql);
    crear(c, TABLA_PEDIDOS);
    asegurar_columna_ventas(c);
    asegurar_columnas_mesas(c);
    for (const char* sql : INDICES) c.ejecutar(sql);
    if (servidor)
        asegurar_indice_trigramas(c);
    else
        asegurar_indice_nombres(c);
    for (const char* sql : TABLAS_ARQUEO) crear(c, sql);
    for (const char* sql : sql_ventas::TABLAS) crear(c, sql);
    for (const char* sql : sql_dividir::TABLAS) crear(c, sql);
    crear(c, sql_impresoras::CREAR_APERTURAS_CAJON);
    for (const char* sql : sql_comandas::TABLAS) crear(c, sql);
    if (servidor) {
        crear_total(c);
        sellar_en_servidor(c, VERSION_ESQUEMA);
    } else {
        sellar(c);
    }
    t.confirmar();
}

namespace {

Resultado fallo(std::string_view prefijo, const ErrorBD& e)
{
    // The windows put this text into their own messages: a lost server must
    // read as such, not as one more failed statement.
    const std::string error = e.sin_servidor() ? std::string(TEXTO_SIN_SERVIDOR) + e.what() : e.what();
    std::cout << prefijo << error << std::endl;
    return {false, {}, error};
}

}  // namespace

Resultado ejecutar_consulta(const std::string& db_path, std::string_view sql, const Parametros& params,
                            std::string_view prefijo)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    try {
        return {true, c.ejecutar(sql, params), {}};
    } catch (const ErrorBD& e) {
        return fallo(prefijo, e);
    }
}

namespace {

// A server cancels one of two transactions that deadlocked or could not be
// serialised; the group, tried again, usually goes through.
constexpr int REINTENTOS_SERVIDOR = 3;

bool vale_reintentar(const ErrorBD& e) { return e.estado() == "40001" || e.estado() == "40P01"; }

}  // namespace

Resultado ejecutar_en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, std::string_view prefijo,
                                  int espera_ms, const Condicion& condicion)
{
    // A server out of reach is one more failure of the group, worded as
    // every window words it; a file that cannot be opened still throws.
    std::unique_ptr<Conexion> conexion;
    try {
        conexion = std::make_unique<Conexion>(db_path, espera_ms);
    } catch (const ErrorBD& e) {
        if (!e.sin_servidor()) throw;
        return fallo(prefijo, e);
    }
    Conexion& c = *conexion;
    for (int intento = 0;; ++intento) {
        try {
            Transaccion t(c);
            if (condicion)
                if (std::optional<std::string> motivo = condicion(c)) return {false, {}, *motivo};
            Filas ultimas;
            for (const Paso& p : pasos) ultimas = c.ejecutar(p.sql, p.params);
            t.confirmar();
            return {true, std::move(ultimas), {}};
        } catch (const ErrorBD& e) {
            if (intento < REINTENTOS_SERVIDOR && vale_reintentar(e)) continue;
            return fallo(prefijo, e);
        }
    }
}

Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion)
{
    try {
        return ejecutar_en_transaccion(db_path, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion);
    } catch (const ErrorBD& e) {
        return {false, {}, e.what()};
    }
}
