/*
 * Helpers for the robustness tests. Inmutable sets the immutable flag through the file-flag ioctls
 * and clears it only when setting it worked. instantanea and contenido read files into memory, and
 * the child helpers fork and wait. The kill helpers fill one global Corte and register an SQLite
 * auto-extension that hooks every connection opened afterwards.
 */
#include "soporte/robustez.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool cambiar_inmutable(const std::string& ruta, bool poner)
{
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int banderas = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (ok) {
        banderas = poner ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

Inmutable::Inmutable(std::string ruta) : ruta_(std::move(ruta)), activo_(cambiar_inmutable(ruta_, true)) {}

Inmutable::~Inmutable()
{
    if (activo_) cambiar_inmutable(ruta_, false);
}

Instantanea instantanea(const std::string& carpeta)
{
    Instantanea archivos;
    for (const auto& entrada : fs::recursive_directory_iterator(carpeta)) {
        const std::string relativa = fs::relative(entrada.path(), carpeta).string();
        if (entrada.is_directory())
            archivos[relativa + "/"] = {};
        else
            archivos[relativa] = contenido(entrada.path().string());
    }
    return archivos;
}

std::string contenido(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

int lanzar_hijo(const std::function<void()>& trabajo)
{
    // Flushes all stdio streams so that output buffered before the fork is not written twice.
    std::fflush(nullptr);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        trabajo();
        // No destructor of the test's objects may run here: the temporary
        // folder belongs to the parent.
        ::_exit(0);
    }
    // If fork fails this is -1 and the work never runs; esperar_hijo then returns -1 without
    // waiting.
    return hijo;
}

int esperar_hijo(int pid)
{
    int estado = -1;
    if (pid > 0) ::waitpid(pid, &estado, 0);
    return estado;
}

int en_proceso_hijo(const std::function<void()>& trabajo) { return esperar_hijo(lanzar_hijo(trabajo)); }

namespace {

struct Corte {
    std::string tabla;
    int n = 0;
    int vistos = 0;
    int confirmaciones = 0;  // 0: no kill at a commit
    int confirmadas = 0;
};
Corte corte;

void al_cambiar(void*, int, const char*, const char* tabla, sqlite3_int64)
{
    // Only changes to the named table count, summed over connections. For morir_al_confirmar the
    // table name is empty, so no change counts.
    if (corte.tabla == tabla && ++corte.vistos == corte.n) std::raise(SIGKILL);
}

int al_confirmar(void*)
{
    if (++corte.confirmadas == corte.confirmaciones) std::raise(SIGKILL);
    return 0;
}

int instalar_corte(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_update_hook(db, al_cambiar, nullptr);
    // Returning 0 lets every commit that does not kill go ahead.
    if (corte.confirmaciones > 0) sqlite3_commit_hook(db, al_confirmar, nullptr);
    return SQLITE_OK;
}

void registrar_corte() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalar_corte)); }

}  // namespace

void morir_en_cambio(const std::string& tabla, int n)
{
    corte = {tabla, n, 0, 0, 0};
    registrar_corte();
}

void morir_al_confirmar(int n)
{
    corte = {{}, 0, 0, n, 0};
    registrar_corte();
}
