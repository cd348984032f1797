#pragma once
// A table's bill as the waiter sees it, and its split into parts: storing
// the split and paying one part, each in one write transaction that first
// checks that the table is still as the waiter saw it.

#include <optional>
#include <string>
#include <vector>

#include "core/mesas/dividir_cuenta.h"
#include "core/venta/venta.h"
#include "store/consulta.h"

// The table's row, lines and split, its parts as they stand now (see
// partes_vigentes); nothing for a table not on the plan.
std::optional<CuentaMesa> leer_cuenta(Conexion& c, const std::string& mesa);
// The same on a connection of its own. Throws ErrorBD when the file cannot
// be read.
std::optional<CuentaMesa> leer_cuenta_mesa(const std::string& db_path, const std::string& mesa);

// The reason to refuse, when the table is not as the waiter saw it.
std::optional<std::string> mesa_distinta(Conexion& c, const std::string& mesa, const CuentaMesa& vista);

// The reason to refuse voiding the line `linea_id` of the table: its equal
// shares paid so far would come to more than the lines that remain.
std::optional<std::string> anulacion_rechazada(Conexion& c, const std::string& mesa, long long linea_id);

// The part of a split that the ticket paid, if it paid one (its amount is
// the ticket's total, not kept here).
std::optional<ParteCuenta> parte_de_ticket(Conexion& c, long long numero);

// Stores the split of the table as seen: `parte_de_linea` gives the part of
// each of vista.lineas in order (ignored for equal shares). Replaces an
// earlier split unless equal shares of it are paid. Throws
// std::runtime_error with the reason for a split that cannot be made.
Resultado guardar_division(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int partes,
                           bool iguales, const std::vector<int>& parte_de_linea);

// Records the sale of one part (built with venta_de_parte from vista), keeps
// what it was charged and, for a part by lines, what the parts left are
// charged beyond the lines they keep (saldo_tras_cobrar); the last one frees
// the table as a finalisation does. On success the
// one row holds the sale's ticket number.
Resultado cobrar_parte(const std::string& db_path, const std::string& mesa, const CuentaMesa& vista, int parte,
                       const Venta& venta);
