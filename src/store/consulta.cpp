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

// After a COMMIT left without an answer: whether the group landed, seen
// from a new session.
Resultado comprobar(const std::string& db_path, std::string_view prefijo, int espera_ms, const ErrorBD& perdido,
                    const Comprobante& comprobante)
{
    const std::string motivo = std::string(TEXTO_SIN_SERVIDOR) + perdido.what() + "\n\n";
    try {
        // Under the write lock, which the lost transaction holds until the
        // server has committed it or rolled it back: the look sees its end.
        Conexion c(db_path, espera_ms);
        const Transaccion t(c);
        Filas filas = c.ejecutar(comprobante.paso.sql, comprobante.paso.params);
        if (!filas.empty()) return {true, std::move(filas), {}};
        std::cout << prefijo << motivo << comprobante.no_quedo << std::endl;
        return {false, {}, motivo + comprobante.no_quedo};
    } catch (const ErrorBD& e) {
        std::cout << prefijo << motivo << comprobante.sin_saber << " (" << e.what() << ")" << std::endl;
        return {false, {}, motivo + comprobante.sin_saber};
    }
}

}  // namespace

Resultado ejecutar_en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, std::string_view prefijo,
                                  int espera_ms, const Condicion& condicion,
                                  const std::optional<Comprobante>& comprobante)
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
            if (e.sin_saber() && comprobante) return comprobar(db_path, prefijo, espera_ms, e, *comprobante);
            return fallo(prefijo, e);
        }
    }
}

Resultado en_transaccion(const std::string& db_path, const std::vector<Paso>& pasos, const Condicion& condicion,
                         const std::optional<Comprobante>& comprobante)
{
    try {
        return ejecutar_en_transaccion(db_path, pasos, "Error: ", ESPERA_CONSULTA_MS, condicion, comprobante);
    } catch (const ErrorBD& e) {
        return {false, {}, e.what()};
    }
}
