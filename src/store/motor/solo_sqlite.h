#pragma once
// What only a SQLite file offers, for the features that use it there: the
// online backup, a lock that program instances share through a small file,
// and a budget of steps for a statement. Each is a SQLite-only call: on a
// server connection it is a bug, and throws std::logic_error.

#include <string>

#include "store/motor/conexion.h"

// Copies the whole database of `origen` into `destino` in one step: the
// source stays read-locked until the last page, so the copy is the file at
// one moment even while other program instances write to it. Throws ErrorBD.
void copiar_en_linea(Conexion& destino, Conexion& origen);

// A lock shared by program instances through the SQLite file `ruta` (made
// when missing): many hold it shared, or one alone exclusively.
class CerrojoArchivo {
public:
    explicit CerrojoArchivo(const std::string& ruta);
    // Releases whatever is held.
    ~CerrojoArchivo();
    CerrojoArchivo(const CerrojoArchivo&) = delete;
    CerrojoArchivo& operator=(const CerrojoArchivo&) = delete;

    // Takes it exclusively when it is free right now; false, without
    // waiting, otherwise.
    bool exclusivo_si_libre();
    // Takes it shared, waiting as a connection waits for a lock.
    void compartir();
    void soltar();

private:
    Conexion conexion_;
};

// Interrupts every statement of the connection after `pasos` steps while it
// lives: the statement fails with SQLITE_INTERRUPT.
class Presupuesto {
public:
    Presupuesto(Conexion& c, int pasos);
    ~Presupuesto();
    Presupuesto(const Presupuesto&) = delete;
    Presupuesto& operator=(const Presupuesto&) = delete;

private:
    Conexion& conexion_;
};
