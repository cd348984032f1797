#pragma once
// What differs between the two engines, asked of one object instead of
// branched on: a SQLite file or a PostgreSQL server. Features ask the
// dialect of their connection (or of a database path) and never test which
// engine it is.

#include <string>
#include <string_view>

#include "core/respaldo/nombre_respaldo.h"

class Conexion;

class Dialecto {
public:
    virtual ~Dialecto() = default;

    // The schema set-up. Whether the database is already set up by the
    // set-up of `version`: then it is only read, and no write lock taken.
    virtual bool al_dia(Conexion& c, long long version) const = 0;
    // What must hold of a database before anything is created in it; throws
    // ErrorBD with what to do otherwise.
    virtual void exigir_base(Conexion& c) const = 0;
    // A CREATE TABLE or ADD COLUMN text written for SQLite, in this engine's
    // types.
    virtual std::string definicion(std::string_view sql) const = 0;
    virtual bool tiene_columna(Conexion& c, const char* tabla, const char* columna) const = 0;
    // The substring index over product names, inside the set-up's
    // transaction.
    virtual void asegurar_indice_nombres(Conexion& c) const = 0;
    // The set-up's last step: what SQLite has built in and the engine lacks,
    // then the stamp that al_dia reads.
    virtual void sellar(Conexion& c, long long version) const = 0;

    // Whether the name searches must name the index to use it (SQLite's
    // separate FTS5 table); a server's index serves the plain statement.
    virtual bool indice_nombres_aparte() const = 0;
    // A LIKE pattern as the program writes it ("%" and "_" wildcards, every
    // other character itself), as this engine's LIKE reads it.
    virtual std::string patron_like(std::string_view patron) const = 0;

    // Whether every statement is a round trip to a server: a search of many
    // small seeks is then better sent as one statement, which the file's
    // engine would run more slowly than the seeks themselves.
    virtual bool viaje_por_sentencia() const = 0;

    // A statement that lowers the id sequence of `tabla` (a constant table
    // name with an "id" key) so that the next row takes the highest id left
    // plus one. It takes the table's name as its only value.
    virtual std::string bajar_secuencia(std::string_view tabla) const = 0;

    // The kind of backup the database gets: a copy of its file, or a dump
    // of its server.
    virtual TipoRespaldo respaldo() const = 0;
};

const Dialecto& dialecto(const Conexion& c);
// The same for a database path, without opening it.
const Dialecto& dialecto(const std::string& ruta);
