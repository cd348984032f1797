#pragma once
// The reason a file or folder could not be written, in Spanish for the
// common causes; the system's own text only for the rest.

#include <string>
#include <system_error>

// `ruta` is what the reason is about (the folder, usually). A full
// sentence, ending with a period.
std::string motivo_archivo(std::error_code error, const std::string& ruta);
