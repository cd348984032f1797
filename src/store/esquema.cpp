#include "store/esquema.h"

#include "store/impresion/sql_comandas.h"
#include "store/impresion/sql_impresoras.h"
#include "store/mesas/sql_dividir.h"
#include "store/motor/dialecto.h"
#include "store/venta/sql_ventas.h"

namespace {

// The version of the set-up below. Raise it by one whenever the set-up
// changes (a table, a column or an index added or altered): a file stamped
// with another version is set up again.
constexpr long long VERSION_ESQUEMA = 7;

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

// A table or column definition, in the engine's types.
void crear(Conexion& c, const char* sql) { c.ejecutar(dialecto(c).definicion(sql)); }

void asegurar_columna_ventas(Conexion& c)
{
    if (!dialecto(c).tiene_columna(c, "productos", "ventas"))
        crear(c, "ALTER TABLE productos ADD COLUMN ventas INTEGER DEFAULT 0");
}

void asegurar_columnas_mesas(Conexion& c)
{
    const Dialecto& d = dialecto(c);
    if (!d.tiene_columna(c, "mesas", "descuento")) crear(c, "ALTER TABLE mesas ADD COLUMN descuento INTEGER DEFAULT 0");
    if (!d.tiene_columna(c, "mesas", "observacion"))
        crear(c, "ALTER TABLE mesas ADD COLUMN observacion TEXT DEFAULT ''");
}

}  // namespace

void crear_y_actualizar_tablas(Conexion& c)
{
    const Dialecto& d = dialecto(c);
    // A current database is only read: no write lock, so starting a window
    // or totalling a day never waits for another instance's sale.
    if (d.al_dia(c, VERSION_ESQUEMA)) return;
    // A database set up once was checked then: only a new one is asked.
    d.exigir_base(c);
    // The write lock serialises two set-ups, on a file and on a server.
    Transaccion t(c);
    for (const char* sql : TABLAS) crear(c, sql);
    crear(c, TABLA_PEDIDOS);
    asegurar_columna_ventas(c);
    asegurar_columnas_mesas(c);
    for (const char* sql : INDICES) c.ejecutar(sql);
    d.asegurar_indice_nombres(c);
    for (const char* sql : TABLAS_ARQUEO) crear(c, sql);
    for (const char* sql : sql_ventas::TABLAS) crear(c, sql);
    for (const char* sql : sql_dividir::TABLAS) crear(c, sql);
    crear(c, sql_impresoras::CREAR_APERTURAS_CAJON);
    for (const char* sql : sql_comandas::TABLAS) crear(c, sql);
    d.sellar(c, VERSION_ESQUEMA);
    t.confirmar();
}

void preparar_tablas(const std::string& db_path, int espera_ms)
{
    Conexion c(db_path, espera_ms);
    crear_y_actualizar_tablas(c);
}
