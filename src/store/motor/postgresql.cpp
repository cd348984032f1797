#include "store/motor/postgresql.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Type OIDs are fixed in every PostgreSQL release; the server headers that
// name them are not part of libpq.
constexpr Oid OID_BOOL = 16;
constexpr Oid OID_INT8 = 20;
constexpr Oid OID_INT2 = 21;
constexpr Oid OID_INT4 = 23;
constexpr Oid OID_OID = 26;
constexpr Oid OID_FLOAT4 = 700;
constexpr Oid OID_FLOAT8 = 701;
constexpr Oid OID_NUMERIC = 1700;

struct LiberarResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultadoServidor = std::unique_ptr<PGresult, LiberarResultado>;

std::string recortado(std::string_view t)
{
    const auto fin = t.find_last_not_of(" \t\r\n");
    return std::string(t.substr(0, fin == std::string_view::npos ? 0 : fin + 1));
}

// The SQLite code that the callers already compare against for the same
// kind of failure.
int codigo_sqlite(std::string_view estado)
{
    if (estado.starts_with("23")) return SQLITE_CONSTRAINT;
    // A lock not granted within lock_timeout, a cancelled statement, a
    // deadlock and a serialization failure: all "another terminal is busy".
    if (estado == "55P03" || estado == "57014" || estado == "40001" || estado == "40P01") return SQLITE_BUSY;
    // The connection lost, or the server shutting down under it.
    if (estado_sin_servidor(estado)) return SQLITE_IOERR;
    return SQLITE_ERROR;
}

[[noreturn]] void fallar(PGconn* conexion, const PGresult* r)
{
    const char* estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primario = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string sqlstate = estado ? estado : "";
    // A lost connection comes back without a SQLSTATE: libpq itself noticed.
    if (sqlstate.empty() && PQstatus(conexion) == CONNECTION_BAD) sqlstate = "08006";
    throw ErrorBD(primario ? std::string(primario) : recortado(PQerrorMessage(conexion)), codigo_sqlite(sqlstate),
                  sqlstate);
}

bool correcto(const PGresult* r)
{
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
}

const char* estado_de(const PGresult* r)
{
    const char* e = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return e ? e : "";
}

long long entero_servidor(std::string_view t)
{
    long long v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// float8 comes in its shortest exact form, "Infinity", "-Infinity" or
// "NaN"; from_chars reads all of them.
double real_servidor(std::string_view t)
{
    double v = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

Valor valor_de(const PGresult* r, int fila, int columna)
{
    if (PQgetisnull(r, fila, columna)) return std::monostate{};
    const std::string_view t(PQgetvalue(r, fila, columna), PQgetlength(r, fila, columna));
    switch (PQftype(r, columna)) {
    case OID_BOOL: return t == "t" ? 1LL : 0LL;
    case OID_INT2:
    case OID_INT4:
    case OID_INT8:
    case OID_OID: return entero_servidor(t);
    case OID_FLOAT4:
    case OID_FLOAT8:
    case OID_NUMERIC: return real_servidor(t);
    default: return std::string(t);
    }
}

Oid tipo_de(const Valor& v)
{
    if (std::holds_alternative<long long>(v)) return OID_INT8;
    if (std::holds_alternative<double>(v)) return OID_FLOAT8;
    return 0;
}

// One statement sent with its values, its rows coming back one result each
// (single-row mode), so that a long report is never held whole. What is
// left unread when it goes away, also after a receiver threw, is read and
// dropped: the connection must be idle for its next statement.
class Envio {
public:
    Envio(PGconn* conexion, const std::string& sql, int n, const Oid* tipos, const char* const* valores)
        : conexion_(conexion)
    {
        if (PQsendQueryParams(conexion_, sql.c_str(), n, tipos, valores, nullptr, nullptr, 0) != 1)
            fallar(conexion_, nullptr);
        PQsetSingleRowMode(conexion_);
    }
    ~Envio()
    {
        while (PGresult* r = PQgetResult(conexion_)) PQclear(r);
    }
    Envio(const Envio&) = delete;
    Envio& operator=(const Envio&) = delete;

    // Nothing once the statement is over.
    ResultadoServidor siguiente() { return ResultadoServidor(PQgetResult(conexion_)); }

private:
    PGconn* conexion_;
};

}  // namespace

TextoServidor marcadores_numerados(std::string_view sql)
{
    TextoServidor t;
    t.sql.reserve(sql.size() + sql.size() / 8);
    // SQLite numbers a bare "?" one past the largest number used before it.
    int mayor = 0;
    std::size_t i = 0;
    const auto copiar_hasta = [&](std::size_t fin) {
        fin = std::min(fin, sql.size());
        t.sql.append(sql.substr(i, fin - i));
        i = fin;
    };
    while (i < sql.size()) {
        const char ch = sql[i];
        const std::string_view resto = sql.substr(i);
        if (ch == '\'' || ch == '"') {
            // A doubled quote inside ends this run and starts the next one:
            // the same text either way.
            const std::size_t cierre = sql.find(ch, i + 1);
            copiar_hasta(cierre == std::string_view::npos ? sql.size() : cierre + 1);
        } else if (resto.starts_with("--")) {
            copiar_hasta(sql.find('\n', i));
        } else if (resto.starts_with("/*")) {
            const std::size_t cierre = sql.find("*/", i + 2);
            copiar_hasta(cierre == std::string_view::npos ? sql.size() : cierre + 2);
        } else if (ch == '?') {
            std::size_t fin = i + 1;
            while (fin < sql.size() && sql[fin] >= '0' && sql[fin] <= '9') ++fin;
            int numero = mayor + 1;
            if (fin > i + 1) std::from_chars(sql.data() + i + 1, sql.data() + fin, numero);
            mayor = std::max(mayor, numero);
            t.sql += '$';
            t.sql += std::to_string(numero);
            i = fin;
        } else {
            t.sql += ch;
            ++i;
        }
    }
    t.parametros = mayor;
    return t;
}

std::string texto_para_servidor(const Valor& v)
{
    char buf[64];
    if (auto e = std::get_if<long long>(&v)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, *e).ptr);
    if (auto d = std::get_if<double>(&v)) {
        if (std::isnan(*d)) return "NaN";
        if (std::isinf(*d)) return *d > 0 ? "Infinity" : "-Infinity";
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, *d).ptr);
    }
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}

pg_conn* abrir_servidor(const std::string& conninfo)
{
    // The connection string goes in as the dbname, which libpq expands: it
    // overrides the keywords before it (a server out of reach fails within
    // 10 s instead of freezing the window for minutes) and the ones after it
    // override it.
    const char* const claves[] = {"connect_timeout", "dbname", "client_encoding", "application_name", nullptr};
    const char* const valores[] = {"10", conninfo.c_str(), "UTF8", "cafeteria", nullptr};
    std::unique_ptr<PGconn, decltype(&PQfinish)> conexion(PQconnectdbParams(claves, valores, 1), &PQfinish);
    if (!conexion) throw ErrorBD("out of memory", SQLITE_NOMEM, "08001");
    if (PQstatus(conexion.get()) != CONNECTION_OK)
        throw ErrorBD(recortado(PQerrorMessage(conexion.get())), SQLITE_CANTOPEN, "08001");
    // The server's notices ("already exists, skipping") are no news to the
    // program, and libpq would print them on standard error.
    PQsetNoticeProcessor(
        conexion.get(), [](void*, const char*) {}, nullptr);
    return conexion.release();
}

bool sin_transaccion(pg_conn* conexion) { return PQtransactionStatus(conexion) == PQTRANS_IDLE; }

void empezar_en_servidor(pg_conn* conexion, int espera_ms, long long cerrojo)
{
    // One message, one round trip. SET takes no parameters: both numbers
    // are the program's own. SET LOCAL ends with the transaction, so the
    // session keeps no setting a pooler could hand to another terminal.
    const std::string sql = "BEGIN; SET LOCAL lock_timeout = " + std::to_string(espera_ms)
                            + "; SELECT pg_advisory_xact_lock(" + std::to_string(cerrojo) + ")";
    const ResultadoServidor r(PQexec(conexion, sql.c_str()));
    if (correcto(r.get())) return;
    // A lock not granted leaves the transaction aborted: it is ended here,
    // and the session stays usable.
    if (PQstatus(conexion) == CONNECTION_OK && !sin_transaccion(conexion))
        ejecutar_en_servidor_sin_fallar(conexion, "ROLLBACK");
    fallar(conexion, r.get());
}

void confirmar_en_servidor(pg_conn* conexion)
{
    try {
        SentenciaServidor(conexion, "COMMIT").cada_fila([](const Fila&) {});
    } catch (const ErrorBD& e) {
        // The COMMIT went out and no answer came back: the work may be there
        // or not, and only a look from a new session can tell.
        if (PQstatus(conexion) != CONNECTION_OK) throw ErrorBD(e.what(), SQLITE_IOERR, ErrorBD::ESTADO_SIN_SABER);
        throw;
    }
}

SentenciaServidor::SentenciaServidor(pg_conn* conexion, std::string_view sql)
    : conexion_(conexion), texto_(marcadores_numerados(sql))
{
}

void SentenciaServidor::enlazar(const Parametros& params) { params_ = params; }

void SentenciaServidor::cada_fila(const std::function<void(const Fila&)>& recibir)
{
    // Values never bound are null, as in SQLite; extra ones are sent so that
    // the server refuses them.
    const int n = std::max(texto_.parametros, static_cast<int>(params_.size()));
    std::vector<std::string> textos(n);
    std::vector<const char*> valores(n, nullptr);
    std::vector<Oid> tipos(n, 0);
    for (int i = 0; i < static_cast<int>(params_.size()); ++i) {
        tipos[i] = tipo_de(params_[i]);
        if (es_nulo(params_[i])) continue;
        textos[i] = texto_para_servidor(params_[i]);
        valores[i] = textos[i].c_str();
    }
    // The server infers each value's type from where it stands (a bare
    // "SELECT ?" reads as text). Where nothing tells ("? IS NULL", "-?"), a
    // number's own type does; only outside a transaction, which the failed
    // first try would have spoilt.
    const bool fuera_de_transaccion = PQtransactionStatus(conexion_) == PQTRANS_IDLE;
    std::optional<Envio> envio(std::in_place, conexion_, texto_.sql, n, nullptr, valores.data());
    ResultadoServidor r = envio->siguiente();
    const std::string_view estado = r ? estado_de(r.get()) : "";
    if (fuera_de_transaccion && (estado == "42P18" || estado == "42725")) {
        r.reset();
        envio.reset();
        envio.emplace(conexion_, texto_.sql, n, tipos.data(), valores.data());
        r = envio->siguiente();
    }
    Fila fila;
    for (; r; r = envio->siguiente()) {
        const ExecStatusType s = PQresultStatus(r.get());
        if (s != PGRES_SINGLE_TUPLE) {
            if (!correcto(r.get())) fallar(conexion_, r.get());
            continue;
        }
        const int columnas = PQnfields(r.get());
        fila.clear();
        fila.reserve(columnas);
        for (int c = 0; c < columnas; ++c) fila.push_back(valor_de(r.get(), 0, c));
        recibir(fila);
    }
}

void ejecutar_en_servidor_sin_fallar(pg_conn* conexion, const char* sql) noexcept { PQclear(PQexec(conexion, sql)); }
