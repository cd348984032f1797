#pragma once
// Test doubles for the outside effects, and a fixture that gives every test a
// fresh base folder of its own.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "soporte/servidor_pg.h"
#include "store/motor/conexion.h"
#include "ui/entorno.h"

class RelojFijo : public Reloj {
public:
    // "YYYY-MM-DD HH:MM:SS"
    explicit RelojFijo(const std::string& momento = "2026-03-14 21:05:09") { fijar(momento); }
    void fijar(const std::string& momento);
    std::tm ahora() const override { return momento_; }

private:
    std::tm momento_{};
};

struct Caja {
    enum Tipo { Informacion, Advertencia, Error, Pregunta, Texto };
    Tipo tipo;
    QString titulo;
    QString texto;
};

// Records every box; answers questions and text inputs from queues. A
// question with no answer queued fails the test and answers no. A hook can
// run while a box is "open" (for checks made at that moment).
class DialogosPrueba : public Dialogos {
public:
    std::vector<Caja> cajas;
    std::deque<bool> respuestas;
    std::deque<std::optional<QString>> textos;
    std::function<void(const Caja&)> al_mostrar;

    void informacion(QWidget*, const QString& titulo, const QString& texto) override;
    void advertencia(QWidget*, const QString& titulo, const QString& texto) override;
    void error(QWidget*, const QString& titulo, const QString& texto) override;
    bool pregunta(QWidget*, const QString& titulo, const QString& texto) override;
    std::optional<QString> pedir_texto(QWidget*, const QString& titulo, const QString& etiqueta) override;
    // Answered from the same queue as pedir_texto.
    std::optional<QString> pedir_contrasena(QWidget* padre, const QString& titulo, const QString& etiqueta) override
    {
        return pedir_texto(padre, titulo, etiqueta);
    }

    const Caja& ultima() const { return cajas.back(); }

private:
    void registrar(Caja::Tipo tipo, const QString& titulo, const QString& texto);
};

class AbridorPrueba : public Abridor {
public:
    std::vector<std::string> abiertos;
    bool responde = true;
    bool abrir(const std::string& ruta) override
    {
        abiertos.push_back(ruta);
        return responde;
    }
};

// A base folder in a temporary directory as an installation leaves it
// before the first start: only the settings file, with the initial password
// 1234.
class CarpetaTemporal : public ::testing::Test {
protected:
    CarpetaTemporal();

    QTemporaryDir dir;
    Rutas rutas;
    RelojFijo reloj;
    DialogosPrueba dialogos;
    AbridorPrueba abridor;
    Entorno entorno;
};

// The same folder with the real schema set up, in the folder's SQLite file
// or in a database of its own on the test server, reached directly or
// through its pooler. Without a server (or pooler) the instance is skipped; a fixture that has its own SetUp calls
// this one first and returns when IsSkipped().
class BaseTemporal : public CarpetaTemporal {
protected:
    explicit BaseTemporal(Motor motor = Motor::Sqlite);
    void SetUp() override;

    // Runs one statement directly on the test's database.
    Filas sql(const std::string& sentencia, const Parametros& params = {});

    // A trigger `nombre` that makes every `cuando` ("BEFORE UPDATE ON
    // usuarios") fail with `mensaje`, in either engine's words.
    void hacer_fallar(const std::string& nombre, const std::string& cuando, const std::string& mensaje);

    const Motor motor;

private:
    std::optional<BaseDePrueba> servidor_;
};

// A fixture run once on each engine: instantiate it with
// INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(MOTORES), nombre_motor).
template <class Base>
class EnCadaMotor : public ::testing::WithParamInterface<Motor>, public Base {
protected:
    EnCadaMotor() : Base(this->GetParam()) {}
};

// Captures what a block writes to standard output.
std::string salida_de(const std::function<void()>& bloque);
