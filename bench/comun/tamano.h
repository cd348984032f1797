#pragma once
// CAFETERIA_BENCH_PEQUENO=1 runs every benchmark once on small data, so that
// CI keeps them building and running without the full measurement.

#include <cstdlib>
#include <string>

inline bool modo_pequeno()
{
    const char* v = std::getenv("CAFETERIA_BENCH_PEQUENO");
    return v && std::string(v) == "1";
}

// The full size, or the small one in the CI mode.
inline int tamano(int completo, int pequeno) { return modo_pequeno() ? pequeno : completo; }
