#pragma once
// Statements of the receipt printer: the drawer opened by hand, with no sale.

namespace sql_impresoras {

// Every "Abrir cajón": who opened the drawer and when.
inline constexpr const char* CREAR_APERTURAS_CAJON =
    "CREATE TABLE IF NOT EXISTS aperturas_cajon ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL, hora TEXT NOT NULL, cuenta TEXT NOT NULL)";

inline constexpr const char* NUEVA_APERTURA = "INSERT INTO aperturas_cajon (fecha, hora, cuenta) VALUES (?, ?, ?)";

inline constexpr const char* APERTURAS_DEL_DIA = "SELECT COUNT(*) FROM aperturas_cajon WHERE fecha = ?";

}  // namespace sql_impresoras
