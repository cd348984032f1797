#pragma once
// A file copied and flushed to its disk before the copy counts as made: a
// pendrive pulled out or a power cut right after must not leave a name over
// data that never reached the disk.

#include <cstdint>
#include <filesystem>
#include <functional>

// Called after each block written: bytes so far and in all.
using AlAvanzar = std::function<void(std::uintmax_t hecho, std::uintmax_t total)>;

// Creates `destino` (replacing it) with the bytes of `origen` and syncs it.
// Throws std::system_error with the system's code; a failed copy may leave
// `destino` behind, for the caller to remove.
void copiar_sincronizado(const std::filesystem::path& origen, const std::filesystem::path& destino,
                         const AlAvanzar& al_avanzar);

// Syncs a folder's entries (a rename in it) where the system allows it;
// elsewhere, and on failure, does nothing: the copy itself is already safe.
void sincronizar_carpeta(const std::filesystem::path& carpeta) noexcept;
