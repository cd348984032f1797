#pragma once
// Generated catalogues for the benchmarks: a base folder in a temporary
// directory with the real schema and many products, in its file or in a
// database of its own on a server.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "comun/servidor.h"
#include "store/caja/cierre_datos.h"

class CatalogoGenerado {
public:
    // `productos` products over 40 categories, with names made of common
    // menu words and sales counts spread from 0 to 999. The same count gives
    // the same catalogue on every run, on either engine. With a server the
    // database is a new one there and the rest of the folder stays local.
    explicit CatalogoGenerado(int productos, const std::optional<std::string>& servidor = std::nullopt);

    const Rutas& rutas() const { return rutas_; }
    // The same folder with the server's database reached through the
    // PgBouncer that CAFETERIA_PG_POOLER names; null on a file or without
    // one.
    const Rutas* por_pooler() const { return por_pooler_ ? &*por_pooler_ : nullptr; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<BaseEnServidor> base_;
    Rutas rutas_;
    std::optional<Rutas> por_pooler_;
};

// The catalogue in a file, and the same on the server when CAFETERIA_PG
// names one.
std::vector<std::unique_ptr<CatalogoGenerado>> catalogos_generados(int productos);
