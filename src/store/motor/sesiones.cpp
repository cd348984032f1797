#include "store/motor/sesiones.h"

#include <libpq-fe.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <map>
#include <mutex>
#include <vector>

#include "store/motor/postgresql.h"

namespace {

// Threads that overlap (a comanda sent off the window's thread) need a
// session each; more than this are never idle at once in one terminal.
constexpr std::size_t GUARDADAS_POR_SERVIDOR = 4;

long long proceso_actual()
{
#ifdef _WIN32
    return _getpid();
#else
    return getpid();
#endif
}

struct Guardadas {
    std::mutex m;
    long long proceso = proceso_actual();
    std::map<std::string, std::vector<pg_conn*>> libres;
    // A child process (fork) inherits its parent's sockets: using one would
    // mix both processes' messages, and closing one would end the parent's
    // session. The child leaves them alone and opens its own.
    std::vector<pg_conn*> heredadas;

    ~Guardadas()
    {
        for (auto& [conninfo, sesiones] : libres)
            for (pg_conn* s : sesiones) PQfinish(s);
    }
};

Guardadas& guardadas()
{
    static Guardadas g;
    return g;
}

// Reads whatever the server sent while the session sat idle, without
// waiting (libpq's sockets never block). A server that ended the session
// sent its last message and closed: the first read takes the message, the
// second finds the end.
bool ociosa(pg_conn* s) { return PQstatus(s) == CONNECTION_OK && sin_transaccion(s); }

bool sigue_viva(pg_conn* s)
{
    for (int i = 0; i < 2; ++i)
        if (PQconsumeInput(s) != 1) return false;
    return ociosa(s);
}

}  // namespace

pg_conn* tomar_sesion(const std::string& conninfo)
{
    Guardadas& g = guardadas();
    {
        const std::lock_guard<std::mutex> cerrojo(g.m);
        if (g.proceso != proceso_actual()) {
            for (auto& [texto, sesiones] : g.libres)
                g.heredadas.insert(g.heredadas.end(), sesiones.begin(), sesiones.end());
            g.libres.clear();
            g.proceso = proceso_actual();
        }
        std::vector<pg_conn*>& libres = g.libres[conninfo];
        while (!libres.empty()) {
            pg_conn* s = libres.back();
            libres.pop_back();
            if (sigue_viva(s)) return s;
            PQfinish(s);
        }
    }
    return abrir_servidor(conninfo);
}

void devolver_sesion(const std::string& conninfo, pg_conn* sesion) noexcept
{
    if (!sesion) return;
    Guardadas& g = guardadas();
    const std::lock_guard<std::mutex> cerrojo(g.m);
    if (g.proceso != proceso_actual()) {
        g.heredadas.push_back(sesion);
        return;
    }
    if (PQstatus(sesion) == CONNECTION_OK && !sin_transaccion(sesion))
        ejecutar_en_servidor_sin_fallar(sesion, "ROLLBACK");
    std::vector<pg_conn*>& libres = g.libres[conninfo];
    if (ociosa(sesion) && libres.size() < GUARDADAS_POR_SERVIDOR)
        libres.push_back(sesion);
    else
        PQfinish(sesion);
}
