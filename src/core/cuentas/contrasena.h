#pragma once
// Stored form of the accounts' passwords: Argon2id hash text, which always
// starts with "$argon2id$" and so can never be mistaken for a plain-text
// password typed at the sign-in.

#include <string>

std::string hashear_contrasena(const std::string& contrasena);

bool es_hash_contrasena(const std::string& guardada);

// Against the hash when the stored value is one; otherwise by exact
// comparison with the stored plain text.
bool verificar_contrasena(const std::string& guardada, const std::string& dada);
