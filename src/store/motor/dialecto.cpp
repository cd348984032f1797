#include "store/motor/dialecto.h"

#include "store/motor/conexion.h"
#include "store/motor/esquema_servidor.h"
#include "store/motor/indice_nombres.h"

namespace {

// A finished set-up stamps the file's user_version with its version and the
// schema cookie (schema_version) it left. user_version alone is only what we
// wrote, and would not see a table dropped by hand; the cookie alone cannot
// tell which set-up ran. SQLite moves the cookie on every change to the
// schema, whoever makes it, so a file changed since its stamp (by hand, by
// another program version) no longer matches and is set up again.
constexpr long long COOKIES_POR_VERSION = 1000000;

long long sello(long long version, long long cookie)
{
    return version * COOKIES_POR_VERSION + cookie % COOKIES_POR_VERSION;
}

class DialectoSqlite final : public Dialecto {
public:
    // Both header values in one read. Naming the pragma tables loads the
    // schema too, so a damaged file fails here as it would in the set-up.
    bool al_dia(Conexion& c, long long version) const override
    {
        const Fila f =
            c.ejecutar("SELECT user_version, schema_version FROM pragma_user_version, pragma_schema_version").at(0);
        return entero(f.at(0)) == sello(version, entero(f.at(1)));
    }

    void exigir_base(Conexion&) const override {}

    std::string definicion(std::string_view sql) const override { return std::string(sql); }

    bool tiene_columna(Conexion& c, const char* tabla, const char* columna) const override
    {
        // PRAGMA arguments cannot be bound; the table names here are constants.
        for (const Fila& f : c.ejecutar(std::string("PRAGMA table_info(") + tabla + ")"))
            if (texto(f.at(1)) == columna) return true;
        return false;
    }

    void asegurar_indice_nombres(Conexion& c) const override { ::asegurar_indice_nombres(c); }

    void sellar(Conexion& c, long long version) const override
    {
        const long long cookie = entero(c.ejecutar("PRAGMA schema_version").at(0).at(0));
        // A PRAGMA takes no parameters; the value is a number computed here.
        c.ejecutar("PRAGMA user_version = " + std::to_string(sello(version, cookie)));
    }

    bool indice_nombres_aparte() const override { return true; }
    bool viaje_por_sentencia() const override { return false; }

    std::string patron_like(std::string_view patron) const override { return std::string(patron); }

    std::string bajar_secuencia(std::string_view tabla) const override
    {
        return "UPDATE sqlite_sequence SET seq = (SELECT COALESCE(MAX(id), 0) FROM " + std::string(tabla)
               + ") WHERE name = ?";
    }

    TipoRespaldo respaldo() const override { return TipoRespaldo::archivo; }
};

class DialectoPostgresql final : public Dialecto {
public:
    bool al_dia(Conexion& c, long long version) const override { return version_en_servidor(c) == version; }

    void exigir_base(Conexion& c) const override { exigir_base_en_c(c); }

    std::string definicion(std::string_view sql) const override { return para_postgresql(sql); }

    bool tiene_columna(Conexion& c, const char* tabla, const char* columna) const override
    {
        return tiene_columna_en_servidor(c, tabla, columna);
    }

    void asegurar_indice_nombres(Conexion& c) const override { asegurar_indice_trigramas(c); }

    void sellar(Conexion& c, long long version) const override
    {
        crear_total(c);
        sellar_en_servidor(c, version);
    }

    bool indice_nombres_aparte() const override { return false; }
    bool viaje_por_sentencia() const override { return true; }

    // The server's LIKE reads a backslash as an escape, which SQLite's does
    // not.
    std::string patron_like(std::string_view patron) const override
    {
        std::string salida;
        for (char ch : patron) salida += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        return salida;
    }

    // The identity column draws from a sequence, whose next value is set
    // directly.
    std::string bajar_secuencia(std::string_view tabla) const override
    {
        return "SELECT setval(pg_get_serial_sequence(?, 'id'), (SELECT COALESCE(MAX(id), 0) FROM " + std::string(tabla)
               + ") + 1, false)";
    }

    TipoRespaldo respaldo() const override { return TipoRespaldo::volcado; }
};

const DialectoSqlite DIALECTO_SQLITE;
const DialectoPostgresql DIALECTO_POSTGRESQL;

}  // namespace

const Dialecto& dialecto(const Conexion& c)
{
    if (c.es_postgresql()) return DIALECTO_POSTGRESQL;
    return DIALECTO_SQLITE;
}

const Dialecto& dialecto(const std::string& ruta)
{
    if (es_postgresql(ruta)) return DIALECTO_POSTGRESQL;
    return DIALECTO_SQLITE;
}
