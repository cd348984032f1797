#pragma once
// Rules for the names of restaurant tables: the normal form in which a name
// is stored, the two labels by which a table is shown, and whether a name
// becomes a number when it is used as the key of the stored order lines (an
// INTEGER column).

#include <optional>
#include <string_view>
#include <variant>

#include <QString>

// Strips surrounding white space, lower-cases, removes every "mesa" in one
// left-to-right pass, strips again and upper-cases the first character:
// "Mesa 12 VIP" -> "12 vip", "mesmesaa" -> "Mesa", "mesa" -> "".
QString normalizar_nombre_mesa(const QString& nombre);

// The label drawn on the table in the map: "Mesa {name}", or the name as
// stored when it already says "mesa" in any letter case.
QString etiqueta_mapa(const QString& nombre);

// The label written into the client field when the table is selected:
// "Mesa {name}" for a name of decimal digits only (of any script); for a
// name that says "mesa", "Mesa " and its normal form; else the name as
// stored. "5" -> "Mesa 5", "MESA vip" -> "Mesa Vip", "Barra" -> "Barra".
QString etiqueta_cliente(const QString& nombre);

// The value that SQLite stores for a text in a column of INTEGER affinity.
using NumeroSQLite = std::variant<long long, double>;

// The number that the text becomes in an INTEGER column, or nothing when it
// stays text. Follows SQLite's rule: a well-formed integer or real literal,
// possibly between blanks, converts; a real that is a whole number within
// the 64-bit range becomes an integer. "07" and " 7.0 " give 7; "7.5"
// gives 7.5; "0x7", "7 mesas" and "" stay text.
std::optional<NumeroSQLite> numero_de_nombre(std::string_view nombre);

// True when both names become the same number in an INTEGER column, so that
// lines stored under one would be found under the other.
bool mismo_numero(std::string_view a, std::string_view b);
