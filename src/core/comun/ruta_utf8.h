#pragma once
// The program keeps every path as UTF-8 text. A std::filesystem::path built
// from a plain std::string reads it in the system's narrow encoding, which on
// Windows is the ANSI code page: names outside ASCII (a client, a folder
// such as C:\Cafetería) would come out garbled. These two cross over safely.

#include <filesystem>
#include <string>

std::filesystem::path ruta_utf8(const std::string& ruta);
std::string texto_ruta(const std::filesystem::path& ruta);
