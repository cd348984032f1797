#pragma once
// What the robustness tests share: files that not even root may change,
// and snapshots of every file under a folder.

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
