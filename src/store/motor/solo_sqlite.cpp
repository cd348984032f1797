#include "store/motor/solo_sqlite.h"

#include <sqlite3.h>

#include <memory>

namespace {

struct TerminarCopia {
    void operator()(sqlite3_backup* copia) const { sqlite3_backup_finish(copia); }
};

}  // namespace

void copiar_en_linea(Conexion& destino, Conexion& origen)
{
    const std::unique_ptr<sqlite3_backup, TerminarCopia> copia(
        sqlite3_backup_init(destino.crudo(), "main", origen.crudo(), "main"));
    if (!copia) throw ErrorBD(sqlite3_errmsg(destino.crudo()), sqlite3_errcode(destino.crudo()));
    // All pages in one step; the copy is local, so the other instances'
    // writes wait only that long.
    const int rc = sqlite3_backup_step(copia.get(), -1);
    if (rc != SQLITE_DONE) throw ErrorBD(sqlite3_errstr(rc), rc);
}

CerrojoArchivo::CerrojoArchivo(const std::string& ruta) : conexion_(ruta) {}

CerrojoArchivo::~CerrojoArchivo() { soltar(); }

bool CerrojoArchivo::exclusivo_si_libre()
{
    sqlite3* db = conexion_.crudo();
    sqlite3_busy_timeout(db, 0);
    const bool libre = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, ESPERA_CONEXION_MS);
    return libre;
}

void CerrojoArchivo::compartir()
{
    conexion_.ejecutar("BEGIN");
    // A read takes the shared lock; BEGIN alone takes none.
    conexion_.ejecutar("SELECT COUNT(*) FROM sqlite_master");
}

// Nothing to release is no failure.
void CerrojoArchivo::soltar() { sqlite3_exec(conexion_.crudo(), "ROLLBACK", nullptr, nullptr, nullptr); }

Presupuesto::Presupuesto(Conexion& c, int pasos) : conexion_(c)
{
    sqlite3_progress_handler(
        conexion_.crudo(), pasos, [](void*) { return 1; }, nullptr);
}

Presupuesto::~Presupuesto() { sqlite3_progress_handler(conexion_.crudo(), 0, nullptr, nullptr); }
