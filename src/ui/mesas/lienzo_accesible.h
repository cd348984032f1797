#pragma once
// What assistive technology reads of a table canvas: the canvas holds one
// child per table, in drawing order, named by the table's label, with its
// description, its box on the screen, and the actions the keys offer.

// Makes every LienzoMesas publish its tables. Called once when the
// application starts, before any canvas is shown; safe to call again.
void instalar_lienzo_accesible();
