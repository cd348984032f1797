#include "core/impresion/prueba_impresora.h"

namespace {

// "----+----1----+----2…": a cross at every fifth column and the tens'
// digit at every tenth, so the paper shows how many columns really fit.
std::string regla(int columnas)
{
    std::string r;
    for (int c = 1; c <= columnas; ++c)
        r += c % 10 == 0 ? static_cast<char>('0' + c / 10 % 10) : c % 5 == 0 ? '+' : '-';
    return r;
}

}  // namespace

std::string codificar_prueba_impresora(const std::string& nombre_cafe, const PerfilImpresora& perfil)
{
    DocumentoImpresora d(perfil);
    d.inicializar().alinear(AlineacionImpresora::centro).negrita(true).texto(nombre_cafe).texto("Probar impresora");
    d.negrita(false).alinear(AlineacionImpresora::izquierda);
    d.texto(regla(d.ancho()));
    d.texto("Columnas: " + std::to_string(perfil.columnas));
    d.texto("áéíóúüñÁÉÍÓÚÜÑ¿¡");
    d.texto("$ 1.234,50 / $1,234.50");
    d.avanzar(2).cortar();
    return d.bytes();
}
