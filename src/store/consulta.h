#pragma once
// The query routine: how every action reaches the database for one
// statement, one search or one group of statements, and how each words a
// failure, a lost server the same way everywhere.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/motor/conexion.h"

// How the program says that the server could not be reached, before the
// reason.
inline constexpr const char* TEXTO_SIN_SERVIDOR = "No se pudo conectar con el servidor de datos:\n";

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

// The query routine: opens the database for one reading with a 20 s busy
// timeout, takes every row `leer` returns and closes. A failure while
// reading prints "{prefijo}{error}" on standard output, a lost server's
// error after TEXTO_SIN_SERVIDOR, and comes back as ok=false with no rows.
// A database that cannot be opened at all throws ErrorBD and prints
// nothing.
Resultado consultar_con(const std::string& db_path, std::string_view prefijo,
                        const std::function<Filas(Conexion&)>& leer);

// The same for one statement with its values.
Resultado ejecutar_consulta(const std::string& db_path, std::string_view sql, const Parametros& params,
                            std::string_view prefijo);

// A window's query routine as its helpers receive it, with the window's
// own diagnostic line.
using Consulta = std::function<Resultado(const std::string&, const Parametros&)>;

// What must still hold once the write lock is held: nothing when it does,
// otherwise the reason to give up.
using Condicion = std::function<std::optional<std::string>(Conexion&)>;

// How a group whose COMMIT got no answer (the server lost at that moment)
// tells whether it landed: `paso`, run on a new session, returns the rows
// the group would have returned, none when it did not land. The group is
// never sent again. The error then says which, with `no_quedo` after the
// server's reason, or `sin_saber` when not even the look went through.
struct Comprobante {
    Paso paso;
    std::string no_quedo;
    std::string sin_saber;
};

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
                                  int espera_ms = ESPERA_CONSULTA_MS, const Condicion& condicion = {},
                                  const std::optional<Comprobante>& comprobante = std::nullopt);

// The order screen's form of it for the table operations: "Error: " as the
// prefix, the usual wait, and a file that cannot be opened at all coming
// back as one more failure instead of an exception.
Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion,
                         const std::optional<Comprobante>& comprobante = std::nullopt);

// A window's grouped query routine, as its helpers receive it.
using ConsultaJuntas = std::function<Resultado(const std::vector<Paso>&, const Condicion&)>;
