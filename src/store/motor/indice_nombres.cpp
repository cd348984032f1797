#include "store/motor/indice_nombres.h"

#include <string>

namespace {

struct Objeto {
    const char* tipo;
    const char* nombre;
    const char* sql;
};

// The texts as SQLite keeps them in sqlite_schema, so that a part made by
// this code compares equal to its text and is left alone. Only a change of
// the name or of the id reaches the index: a sale updates ventas, and must
// not write the index.
// detail='none' keeps only which names hold each trigram, not where: a
// third of the size of the full index, and enough to choose candidates.
const Objeto OBJETOS[] = {
    {"table", "indice_nombres",
     "CREATE VIRTUAL TABLE indice_nombres USING fts5("
     "nombre, content='productos', content_rowid='id', tokenize='trigram', detail='none')"},
    {"trigger", "indice_nombres_alta",
     "CREATE TRIGGER indice_nombres_alta AFTER INSERT ON productos BEGIN "
     "INSERT INTO indice_nombres (rowid, nombre) VALUES (new.id, new.nombre); END"},
    {"trigger", "indice_nombres_baja",
     "CREATE TRIGGER indice_nombres_baja AFTER DELETE ON productos BEGIN "
     "INSERT INTO indice_nombres (indice_nombres, rowid, nombre) VALUES ('delete', old.id, old.nombre); END"},
    {"trigger", "indice_nombres_cambio",
     "CREATE TRIGGER indice_nombres_cambio AFTER UPDATE OF id, nombre ON productos BEGIN "
     "INSERT INTO indice_nombres (indice_nombres, rowid, nombre) VALUES ('delete', old.id, old.nombre); "
     "INSERT INTO indice_nombres (rowid, nombre) VALUES (new.id, new.nombre); END"},
};

bool igual_al_nuestro(Conexion& c, const Objeto& o)
{
    const Filas f = c.ejecutar("SELECT sql FROM sqlite_schema WHERE type = ? AND name = ?",
                               {std::string(o.tipo), std::string(o.nombre)});
    return !f.empty() && texto(f.at(0).at(0)) == o.sql;
}

// Object names cannot be bound; these are the constants above.
void rehacer(Conexion& c, const Objeto& o)
{
    c.ejecutar(std::string("DROP ") + (std::string(o.tipo) == "table" ? "TABLE" : "TRIGGER") + " IF EXISTS "
               + o.nombre);
    c.ejecutar(o.sql);
}

}  // namespace

void asegurar_indice_nombres(Conexion& c)
{
    bool rehecho = false;
    for (const Objeto& o : OBJETOS) {
        if (igual_al_nuestro(c, o)) continue;
        rehacer(c, o);
        rehecho = true;
    }
    if (!rehecho) return;
    c.ejecutar("INSERT INTO indice_nombres (indice_nombres) VALUES ('rebuild')");
}
