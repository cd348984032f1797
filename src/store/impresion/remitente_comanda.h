#pragma once
// Who is sending a comanda, and whether that sender can still be sending
// it. A sender is one send of one process: "host|process id|send", so a
// comanda left "enviando" is known to be abandoned when its process is gone
// from this host, or when it is this process's own and that send is over
// (its connection was lost mid-way). A sender on another host is trusted
// until PLAZO_REMITENTE_S has passed since it claimed the comanda: no
// transport takes that long.

#include <ctime>
#include <string>

inline constexpr std::time_t PLAZO_REMITENTE_S = 120;

// A sender for one send; it stays alive until it goes out of scope.
class Remitente {
public:
    Remitente();
    ~Remitente();
    Remitente(const Remitente&) = delete;
    Remitente& operator=(const Remitente&) = delete;
    const std::string& nombre() const { return nombre_; }

private:
    std::string nombre_;
};

// True when `remitente`, who claimed at `desde` (seconds of the system
// clock), may still be sending at `ahora`.
bool remitente_vivo(const std::string& remitente, std::time_t desde, std::time_t ahora);
