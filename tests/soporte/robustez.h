#pragma once
// What the robustness tests share: files that not even root may change,
// snapshots of every file under a folder, and child processes that die on
// the spot in the middle of a database write.

#include <functional>
#include <map>
#include <string>

// Sets the file system's immutable flag on a file or folder, which refuses
// every write, also root's, and clears it again when it goes away. Without
// the right to set it (no root, a file system without it) activo() is false.
class Inmutable {
public:
    explicit Inmutable(std::string ruta);
    ~Inmutable();
    Inmutable(const Inmutable&) = delete;
    Inmutable& operator=(const Inmutable&) = delete;
    bool activo() const { return activo_; }

private:
    std::string ruta_;
    bool activo_ = false;
};

// Every regular file under the folder, by path relative to it, with its
// bytes; folders appear with a trailing "/" and no bytes.
using Instantanea = std::map<std::string, std::string>;
Instantanea instantanea(const std::string& carpeta);

std::string contenido(const std::string& ruta);

// Starts the work in a child process. The child never returns into the
// test: it ends with _exit(0) after the work, or earlier by a signal.
int lanzar_hijo(const std::function<void()>& trabajo);
// Waits for the child; returns its wait status.
int esperar_hijo(int pid);
int en_proceso_hijo(const std::function<void()>& trabajo);

// For the child only: from now on every connection this process opens
// kills the process with SIGKILL when its n-th row change of the table is
// made (counted across connections), or when it is about to make its n-th
// commit.
// Nothing of the program changes: the hooks are SQLite's own.
void morir_en_cambio(const std::string& tabla, int n);
void morir_al_confirmar(int n = 1);
