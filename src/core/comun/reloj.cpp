#include "core/comun/reloj.h"

#include <stdexcept>

std::tm RelojSistema::ahora() const
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // std::localtime shares one buffer between callers; each system has its
    // own re-entrant form.
#ifdef _WIN32
    const bool leida = localtime_s(&local, &t) == 0;
#else
    const bool leida = localtime_r(&t, &local) != nullptr;
#endif
    if (!leida) throw std::runtime_error("No se pudo leer la hora local del sistema.");
    return local;
}

std::string formatear(const std::tm& momento, const char* formato)
{
    char buf[128];
    std::size_t n = std::strftime(buf, sizeof buf, formato, &momento);
    return std::string(buf, n);
}
