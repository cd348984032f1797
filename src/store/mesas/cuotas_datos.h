#pragma once
// What every sale of a table must respect of its split, whether the table
// is charged whole or by parts: equal shares already paid, and the split's
// rows that a sale leaves behind.

#include <optional>
#include <string>
#include <vector>

#include "store/consulta.h"

// The reason to refuse charging, joining or adding lines to the table whole:
// it is split in equal shares and some are paid.
std::optional<std::string> cuotas_cobradas(Conexion& c, const std::string& mesa);

// What a sale that deleted table lines adds after deleting them: the parts
// of lines that are gone, and the splits of tables left without lines.
void agregar_limpieza_division(std::vector<Paso>& pasos);
