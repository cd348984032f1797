#pragma once
// The floor plan as the administrator's editor reads and changes it. Tables
// are addressed by id; every statement but the renaming goes through the
// editor's query routine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/consulta.h"

// Where a table sits on its sector's canvas, in pixels.
struct Rectangulo {
    long long x = 0;
    long long y = 0;
    long long ancho = 0;
    long long alto = 0;
};

struct MesaDelPlano {
    long long id = 0;
    std::string numero;
    Rectangulo rectangulo;
};

// The sector's tables by ascending id; none when the read failed.
std::vector<MesaDelPlano> mesas_del_plano(const Consulta& consultar, const std::string& sector);
// Every table's id and name, in no particular order; none when the read failed.
std::vector<MesaDelPlano> nombres_del_plano(const Consulta& consultar);
// The table's name; nothing when it is gone or the read failed.
std::optional<std::string> nombre_del_plano(const Consulta& consultar, long long id);
// The table's name when an order is parked on it; nothing otherwise.
std::optional<std::string> nombre_con_pedido(const Consulta& consultar, long long id);

Resultado agregar_al_plano(const Consulta& consultar, const std::string& numero, const Rectangulo& rectangulo,
                           const std::string& sector);
Resultado mover_en_plano(const Consulta& consultar, long long id, const Rectangulo& rectangulo);
// The new name and the orders parked under the old one, together or not at
// all, through the query routine's grouped form on db_path; a failure prints
// "{prefijo}{error}".
Resultado renombrar_en_plano(const std::string& db_path, long long id, const std::string& numero,
                             std::string_view prefijo);
// Deletes the table unless an order is parked on it, also one parked after
// it was asked. True when the statement ran and kept the table for that.
bool quitar_del_plano(const Consulta& consultar, long long id);
