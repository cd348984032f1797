/*
 * Turns a failed file operation's error code into a Spanish sentence about a path, with a fixed
 * text for each common cause.
 */
#include "core/comun/motivo_archivo.h"

std::string motivo_archivo(std::error_code error, const std::string& ruta)
{
    // Comparing the generic condition, not the raw code, lets system-specific codes, Windows ones
    // too, match the errc branches.
    const std::error_condition causa = error.default_error_condition();
    if (causa == std::errc::no_such_file_or_directory)
        return "No existe la carpeta " + ruta + " (¿está conectado el pendrive o la unidad de red?).";
    if (causa == std::errc::not_a_directory) return ruta + " no es una carpeta.";
    if (causa == std::errc::permission_denied || causa == std::errc::operation_not_permitted)
        return "No hay permiso para escribir en " + ruta + ".";
    if (causa == std::errc::read_only_file_system) return "El disco de " + ruta + " es de solo lectura.";
    if (causa == std::errc::no_space_on_device || causa == std::errc::file_too_large)
        return "No queda espacio en el disco de " + ruta + ".";
    return "Error del sistema en " + ruta + ": " + error.message();
}
