/*
 * Copies a file block by block through C stdio and forces the written bytes to the device before
 * returning; any failure becomes a std::system_error carrying errno. Each step resets errno just
 * before its call, so fallar reports the call that just failed, and EIO when the library set none.
 */
#include "core/comun/archivo_sincronizado.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// 1 << 20 is 1,048,576 bytes; the progress callback runs once per block read.
constexpr std::size_t BLOQUE = 1 << 20;

struct Cerrar {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Archivo = std::unique_ptr<std::FILE, Cerrar>;

[[noreturn]] void fallar(const char* que)
{
    throw std::system_error(errno ? errno : EIO, std::generic_category(), que);
}

Archivo abrir(const fs::path& ruta, bool escribir)
{
    errno = 0;
#ifdef _WIN32
    // The wide form: a UTF-8 path would be read in the ANSI code page.
    Archivo f(_wfopen(ruta.c_str(), escribir ? L"wb" : L"rb"));
#else
    Archivo f(std::fopen(ruta.c_str(), escribir ? "wb" : "rb"));
#endif
    if (!f) fallar("abrir");
    return f;
}

void sincronizar(std::FILE* f)
{
    errno = 0;
    if (std::fflush(f) != 0) fallar("escribir");
#ifdef _WIN32
    if (_commit(_fileno(f)) != 0) fallar("sincronizar");
#else
    if (::fsync(fileno(f)) != 0) fallar("sincronizar");
#endif
}

}  // namespace

void copiar_sincronizado(const fs::path& origen, const fs::path& destino, const AlAvanzar& al_avanzar)
{
    // file_size throws std::filesystem::filesystem_error when origen cannot be read, before
    // destino is opened and replaced.
    const std::uintmax_t total = fs::file_size(origen);
    Archivo entrada = abrir(origen, false);
    Archivo salida = abrir(destino, true);
    std::vector<char> bloque(BLOQUE);
    std::uintmax_t hecho = 0;
    while (true) {
        errno = 0;
        const std::size_t leidos = std::fread(bloque.data(), 1, bloque.size(), entrada.get());
        // fread returns zero both at end of file and on a read error; ferror tells the two apart.
        if (leidos == 0) {
            if (std::ferror(entrada.get())) fallar("leer");
            break;
        }
        errno = 0;
        if (std::fwrite(bloque.data(), 1, leidos, salida.get()) != leidos) fallar("escribir");
        hecho += leidos;
        if (al_avanzar) al_avanzar(hecho, total);
    }
    sincronizar(salida.get());
    errno = 0;
    // release hands the stream to fclose, so the unique_ptr does not close it again and a failed
    // close is reported instead of being lost in the deleter.
    if (std::fclose(salida.release()) != 0) fallar("cerrar");
}

void sincronizar_carpeta(const fs::path& carpeta) noexcept
{
#ifndef _WIN32
    const int fd = ::open(carpeta.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)carpeta;
#endif
}
