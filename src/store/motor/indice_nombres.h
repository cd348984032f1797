#pragma once
// The substring index over product names: an FTS5 table with the trigram
// tokenizer that reads the names from productos itself (external content,
// so no name is stored twice), kept in step by triggers on productos.

#include "store/motor/conexion.h"

// Creates the index and its triggers when missing, replaces any of them
// that differs from ours, and refills the index from productos whenever
// one of them had to be made: a file from before the index, or one whose
// triggers were dropped by hand while names changed, is brought back in
// step. Runs inside the schema set-up's transaction.
void asegurar_indice_nombres(Conexion& c);
