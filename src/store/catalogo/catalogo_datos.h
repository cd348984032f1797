#pragma once
// The catalogue as the windows read and change it: the categories and their
// products. Every statement goes through the calling window's query routine,
// so a failure is printed and told as that window tells any other.

#include <string>
#include <vector>

#include "store/consulta.h"

struct Categoria {
    long long id = 0;
    std::string nombre;
};

// By ascending id, as the administration window lists them; none when the
// read failed.
std::vector<Categoria> leer_categorias(const Consulta& consultar);
// As the order screen shows its category buttons: in the table's own order.
std::vector<Categoria> categorias_del_pedido(const Consulta& consultar);

// A category's products for the order screen, in the rows the product
// search gives: name, price.
Resultado productos_del_pedido(const Consulta& consultar, long long categoria_id);
// One page of a category's products for the administration list, in the
// rows the administrator's search gives: id, name, price, category name,
// from the product id `desde` on, by ascending id, at most `cuantas`.
Resultado pagina_de_categoria(const Consulta& consultar, long long categoria_id, long long desde, int cuantas);

// Products are addressed by name: every product with that name changes.
Resultado renombrar_producto(const Consulta& consultar, const std::string& actual, const std::string& nuevo);
Resultado cambiar_precio(const Consulta& consultar, const std::string& nombre, double precio);
Resultado borrar_producto(const Consulta& consultar, const std::string& nombre);
// `categoria_id` as the category choice holds it, text.
Resultado nuevo_producto(const Consulta& consultar, const std::string& nombre, double precio,
                         const std::string& categoria_id);

// Names are unique: a taken name fails like any statement.
Resultado nueva_categoria(const Consulta& consultar, const std::string& nombre);
Resultado renombrar_categoria(const Consulta& consultar, const std::string& id, const std::string& nombre);
// Whether any product belongs to the category. A failed read throws
// std::runtime_error with its error text.
bool categoria_con_productos(const Consulta& consultar, const std::string& id);
// Deletes the category and lowers the id sequence, so that the next
// category takes the highest id left plus one, together or not at all.
// `db_path` names the database the routine runs on: its engine keeps the
// sequence its own way.
Resultado borrar_categoria(const ConsultaJuntas& consultar, const std::string& db_path, const std::string& id);
