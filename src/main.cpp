/*
 * Hands the command-line arguments to ejecutar_programa and exits with its result.
 */
#include "app/inicio.h"

int main(int argc, char** argv) { return ejecutar_programa(argc, argv); }
