#pragma once
// PostgreSQL's own tools for a server's backup: pg_dump writes it, pg_restore
// reads it back to check it.

#include <filesystem>
#include <string>

// True when this terminal has pg_dump (on the PATH).
bool hay_pg_dump();

// Writes the database that the connection text `conexion` names into
// `archivo` in pg_dump's custom format, flushed to disk, then checks that
// pg_restore can read its table of contents. Throws std::runtime_error in
// Spanish with the tool's own reason.
void volcar_servidor(const std::string& conexion, const std::filesystem::path& archivo);
