/*
 * Toggles the file system's immutable flag on a path through the Linux inode-flag ioctls, and
 * reads a folder tree into a map from relative paths to file bytes. Inmutable sets the flag when
 * it is built and clears it when it is destroyed, but clears it only if setting it succeeded.
 * instantanea walks the tree and calls contenido for every entry that is not a folder.
 */
#include "robustez_soporte.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool cambiar_inmutable(const std::string& ruta, bool poner)
{
    // Read-only access is enough, because the flags are read and written through the descriptor,
    // and this works for folders as well as files.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int banderas = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &banderas) == 0;
    if (ok) {
        // Only the immutable bit changes; every other flag read back is written again as it was.
        banderas = poner ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

// activo_ is declared after ruta_, so it is initialised from the moved-in member and not from the
// moved-from parameter.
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
