#pragma once
// The server sessions this process keeps between events. Opening one costs
// a login and several round trips, more than most actions; a session that
// sits idle (no transaction, lock or snapshot open) holds nothing another
// terminal waits for, so each process keeps its own for the next action,
// one per connection text, more only while threads overlap.

#include <string>

struct pg_conn;

// An idle session for conninfo: a kept one still alive, or a new one
// (abrir_servidor's failures when the server cannot be reached). A kept
// session the server dropped in the meantime (restarted, idle timeout) is
// closed and never handed out.
pg_conn* tomar_sesion(const std::string& conninfo);

// Takes the session back: kept when it is idle, rolled back first when a
// transaction was left open, closed when it is broken or enough are kept.
void devolver_sesion(const std::string& conninfo, pg_conn* sesion) noexcept;
