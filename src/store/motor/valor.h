#pragma once
// What both engines hand back and take: values as SQLite stores them, rows
// of them, and the failures, with the readers that convert between storage
// classes as SQLite does.

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A value as SQLite stores it: null, integer, real or text.
using Valor = std::variant<std::monostate, long long, double, std::string>;
using Fila = std::vector<Valor>;
using Filas = std::vector<Fila>;
using Parametros = std::vector<Valor>;

// Whether a server's SQLSTATE says it could not be reached, or was lost
// (the connection broken, the server shutting down under it).
bool estado_sin_servidor(std::string_view estado);

// A failure reported by the database; what() is SQLite's own message, or the
// server's. codigo() is a SQLite result code on both engines, so that callers
// compare against one set of codes; estado() is the server's SQLSTATE, empty
// on SQLite.
class ErrorBD : public std::runtime_error {
public:
    ErrorBD(const std::string& mensaje, int codigo, std::string estado = {});
    int codigo() const { return codigo_; }
    const std::string& estado() const { return estado_; }
    // The server could not be reached, or was lost: the windows word this
    // apart from a file that cannot be opened.
    bool sin_servidor() const { return estado_sin_servidor(estado_); }
    // A number past what its type holds: a sum of integers past 64 bits.
    bool desborde() const { return estado_ == ESTADO_DESBORDE; }
    static constexpr const char* ESTADO_DESBORDE = "22003";
    // A COMMIT whose answer never came: the server's own state for it.
    bool sin_saber() const { return estado_ == ESTADO_SIN_SABER; }
    static constexpr const char* ESTADO_SIN_SABER = "08007";

private:
    int codigo_;
    std::string estado_;
};

// Readers that follow SQLite's own conversions between storage classes.
std::string texto(const Valor& v);
double real(const Valor& v);
long long entero(const Valor& v);
bool es_nulo(const Valor& v);
