#pragma once
// The parts of the schema set-up that a PostgreSQL server needs in its own
// words: the column types, the version record, the name index, SQLite's
// total() aggregate, which some statements use, and the database's locale.

#include <string>
#include <string_view>

#include "store/motor/conexion.h"

// A CREATE TABLE or ADD COLUMN text written for SQLite, with the server's
// types: an AUTOINCREMENT key becomes an identity column, INTEGER BIGINT,
// REAL DOUBLE PRECISION. Foreign keys are left out, because SQLite (as the
// program opens it) never enforces them and rows that name a missing
// category must keep being accepted on both engines.
std::string para_postgresql(std::string_view sql);

// The set-up version the database records; 0 when it records none.
long long version_en_servidor(Conexion& c);
void sellar_en_servidor(Conexion& c, long long version);

bool tiene_columna_en_servidor(Conexion& c, const char* tabla, const char* columna);

// The substring search's index over lower(nombre), when the server has the
// pg_trgm extension; without it the searches still give the same rows.
void asegurar_indice_trigramas(Conexion& c);

// What the schema set-up needs to know of the server's database before
// anything is created in it: throws ErrorBD when its text order or case
// folding would not be SQLite's.
void exigir_base_en_c(Conexion& c);

// total(x): a sum of reals that is 0.0 for no rows, as SQLite's.
void crear_total(Conexion& c);
