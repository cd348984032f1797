#pragma once
// How far one keyboard step moves a table along one axis of its canvas.

// The new start of a table that spans [inicio, inicio + lado] on an axis
// whose visible part is [0, limite], moved by paso. The step stops at the
// edge; a table already past an edge may come back, but goes no further out.
double paso_dentro(double inicio, double lado, double limite, double paso);
