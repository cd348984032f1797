/*
 * Reads the current local time and formats a time with strftime.
 */
#include "core/reloj.h"

std::tm RelojSistema::ahora() const
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string formatear(const std::tm& momento, const char* formato)
{
    char buf[128];
    // strftime returns 0 when the result would not fit 128 bytes, which gives an empty string.
    std::size_t n = std::strftime(buf, sizeof buf, formato, &momento);
    return std::string(buf, n);
}
