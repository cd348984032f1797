// Opening the windows on a file already set up only reads it, so another
// instance's write lock does not hold them up.

#include <gtest/gtest.h>

#include "soporte/entorno.h"
#include "store/caja/cierre_datos.h"
#include "store/motor/conexion.h"
#include "ui/admin.h"
#include "ui/usuario.h"

namespace {

// Another instance in the middle of a sale holds the write lock; on a file
// already set up, opening for the closing or building a window only reads.
class EsquemaConBloqueo : public BaseTemporal {
protected:
    Conexion otra{rutas.DB_PATH, 0};
};

TEST_F(EsquemaConBloqueo, ArchivoAlDiaSeAbreSinEsperarElBloqueoDeEscritura)
{
    otra.ejecutar("BEGIN IMMEDIATE");
    otra.ejecutar("INSERT INTO pagos (tipo, monto, fecha) VALUES ('Efectivo', 1.0, '2026-03-14 10:00:00')");
    EXPECT_NO_THROW(conectar(rutas));
    EXPECT_NO_THROW(obtener_datos_dia(rutas, "2026-03-14"));
    EXPECT_NO_THROW(AdminWindow{entorno});
    EXPECT_NO_THROW(UsuarioWindow{entorno});
    otra.ejecutar("COMMIT");
}

}  // namespace
