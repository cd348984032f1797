#pragma once
// The local clock, behind an interface so tests can fix "now".

#include <ctime>
#include <string>

class Reloj {
public:
    virtual ~Reloj() = default;
    // Local calendar time, every field filled in.
    virtual std::tm ahora() const = 0;
};

class RelojSistema : public Reloj {
public:
    std::tm ahora() const override;
};

// strftime into a std::string; the formats used here always give
// zero-padded fields ("%Y-%m-%d %H:%M:%S" and the like).
std::string formatear(const std::tm& momento, const char* formato);

// The forms the program stores and prints.
constexpr const char* FORMATO_PAGO = "%Y-%m-%d %H:%M:%S";
constexpr const char* FORMATO_DIA = "%Y-%m-%d";
constexpr const char* FORMATO_HORA = "%H:%M:%S";
constexpr const char* FORMATO_FECHA_TICKET = "%d/%m/%Y %H:%M";
constexpr const char* FORMATO_SELLO_ARCHIVO = "%Y-%m-%d_%H-%M-%S";
