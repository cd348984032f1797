/*
 * Names and registers benchmark rows for each database engine. The engine suffix goes between the
 * operation and its floor marker, and server rows switch to wall-clock timing.
 */
#include "comun/servidor.h"

#include <functional>

#include "store/motor/conexion.h"

namespace {

const char* sufijo_motor(const std::string& db_path)
{
    if (!es_postgresql(db_path)) return "";
    const auto pooler = pooler_pg_de_entorno();
    // rfind at position 0 is a prefix test: a path that begins with the pooler's text gets the
    // PgBouncer row; any other server gets the plain server row.
    return pooler && db_path.rfind(*pooler, 0) == 0 ? "_pgbouncer" : "_servidor";
}

}  // namespace

std::string nombre_medida(const std::string& operacion, const char* piso, const Rutas& rutas)
{
    return operacion + sufijo_motor(rutas.DB_PATH) + piso;
}

void al_reloj_en_servidor(benchmark::internal::Benchmark* b, const Rutas& rutas)
{
    if (es_postgresql(rutas.DB_PATH)) b->UseRealTime();
}

benchmark::internal::Benchmark* registrar_medida(const std::string& operacion, const char* piso, Medida medida,
                                                 const Rutas& rutas)
{
    // std::cref binds `rutas` by reference, so the caller's Rutas must outlive the registered
    // benchmark.
    auto* b = benchmark::RegisterBenchmark(nombre_medida(operacion, piso, rutas).c_str(), medida, std::cref(rutas));
    al_reloj_en_servidor(b, rutas);
    return b;
}
