#pragma once
// Generated catalogues for the benchmarks: a base folder in a temporary
// directory with the real schema and many products.

#include <string>

#include <QTemporaryDir>

#include "store/cierre_datos.h"

class CatalogoGenerado {
public:
    // `productos` products over 40 categories, with names made of common
    // menu words and sales counts spread from 0 to 999. The same count gives
    // the same catalogue on every run.
    explicit CatalogoGenerado(int productos);

    const Rutas& rutas() const { return rutas_; }

private:
    QTemporaryDir dir_;
    Rutas rutas_;
};
