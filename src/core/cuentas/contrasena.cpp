/*
 * Hashes passwords in libsodium's Argon2id string format and checks a typed password against
 * either such a hash or a stored plain-text value.
 */
#include "core/cuentas/contrasena.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void iniciar_sodium()
{
    // The static runs sodium_init once per process; a failure is remembered and thrown again on
    // every later call.
    static const bool listo = sodium_init() >= 0;
    if (!listo) throw std::runtime_error("No se pudo iniciar la biblioteca de cifrado");
}

}  // namespace

std::string hashear_contrasena(const std::string& contrasena)
{
    iniciar_sodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, contrasena.data(), contrasena.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("No hay memoria suficiente para proteger la contraseña");
    return hash;
}

bool es_hash_contrasena(const std::string& guardada)
{
    // True only when the prefix sits at position 0 of the stored text.
    return guardada.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) == 0;
}

bool verificar_contrasena(const std::string& guardada, const std::string& dada)
{
    if (!es_hash_contrasena(guardada)) return guardada == dada;
    iniciar_sodium();
    return crypto_pwhash_str_verify(guardada.c_str(), dada.data(), dada.size()) == 0;
}
