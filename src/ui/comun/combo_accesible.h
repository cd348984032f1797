#pragma once
// Combo boxes that carry an accessible name publish it as their name, with
// the chosen entry as their value (and, unnamed, the entry as both). Qt's own interface on Linux gives the
// chosen entry as the name too, so a reader would hear "Ninguno" for every
// category's destination and never which category it is.

// Installs the interface once; call it before the combo boxes are read.
void instalar_combo_accesible();
