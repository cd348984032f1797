#include "store/consulta.h"

#include <iostream>
#include <memory>

namespace {

Resultado fallo(std::string_view prefijo, const ErrorBD& e)
{
    // The windows put this text into their own messages: a lost server must
    // read as such, not as one more failed statement.
    const std::string error = e.sin_servidor() ? std::string(TEXTO_SIN_SERVIDOR) + e.what() : e.what();
    std::cout << prefijo << error << std::endl;
    return {false, {}, error};
}

}  // namespace

Resultado consultar_con(const std::string& db_path, std::string_view prefijo,
                        const std::function<Filas(Conexion&)>& leer)
{
    Conexion c(db_path, ESPERA_CONSULTA_MS);
    try {
        return {true, leer(c), {}};
    } catch (const ErrorBD& e) {
        return fallo(prefijo, e);
    }
}

Resultado ejecutar_consulta(const std::string& db_path, std::string_view sql, const Parametros& params,
                            std::string_view prefijo)
{
    return consultar_con(db_path, prefijo, [&](Conexion& c) { return c.ejecutar(sql, params); });
}

namespace {

// A server cancels one of two transactions that deadlocked or could not be
// serialised; the group, tried again, usually goes through.
constexpr int REINTENTOS_SERVIDOR = 3;

bool vale_reintentar(const ErrorBD& e) { return e.estado() == "40001" || e.estado() == "40P01"; }

}  // namespace

Resultado ejecutar_en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, std::string_view prefijo,
                                  int espera_ms, const Condicion& condicion)
{
    // A server out of reach is one more failure of the group, worded as
    // every window words it; a file that cannot be opened still throws.
    std::unique_ptr<Conexion> conexion;
    try {
        conexion = std::make_unique<Conexion>(db_path, espera_ms);
    } catch (const ErrorBD& e) {
        if (!e.sin_servidor()) throw;
        return fallo(prefijo, e);
    }
    Conexion& c = *conexion;
    for (int intento = 0;; ++intento) {
        try {
            Transaccion t(c);
            if (condicion)
                if (std::optional<std::string> motivo = condicion(c)) return {false, {}, *motivo};
            Filas ultimas;
            for (const Paso& p : pasos) ultimas = c.ejecutar(p.sql, p.params);
            t.confirmar();
            return {true, std::move(ultimas), {}};
        } catch (const ErrorBD& e) {
            if (intento < REINTENTOS_SERVIDOR && vale_reintentar(e)) continue;
            return fallo(prefijo, e);
        }
    }
}

Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion)
{
    try {
        return ejecutar_en_transaccion(db_path, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion);
    } catch (const ErrorBD& e) {
        return {false, {}, e.what()};
    }
}
