#include "store/busqueda_productos.h"

std::string patron_busqueda(const std::string& texto)
{
    return "%" + texto + "%";
}
