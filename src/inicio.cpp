/*
 * Defines the program's entry routine, which ignores its arguments and returns 0.
 */
#include "inicio.h"

int ejecutar_programa(int, char**) { return 0; }
