#pragma once
// The table picker of "Mover a otra mesa" and "Unir con otra mesa": the
// map's sectors and tables, where only the tables in the wanted state can
// be chosen; the others are drawn grey and read "no disponible". A left
// press, or Return or Space on the focused table, chooses it and closes the
// picker; "Cancelar" or Escape closes it choosing nothing. It is modal and
// deletes itself when closed.

#include <functional>
#include <map>

#include <QDialog>
#include <QString>

#include "store/consulta.h"
#include "ui/entorno.h"

class LienzoMesas;
struct EventoPuntero;

class ElegirMesa : public QDialog {
    Q_OBJECT
public:
    using Eleccion = std::function<void(const QString& numero)>;

    // Tables in state `estado`, except `excluida`, can be chosen. Reads
    // every sector; a failed read leaves its tab empty.
    ElegirMesa(Entorno& entorno, QWidget* owner, const Consulta& db_query, const QString& titulo, const QString& estado,
               const QString& excluida);

    void al_elegir(Eleccion accion) { al_elegir_ = std::move(accion); }

    LienzoMesas* canvas(const QString& sector) const { return canvas_.at(sector); }

private:
    void cargar_sector(const Consulta& db_query, const QString& sector);
    void elegir(const QString& grupo);

    Entorno& entorno_;
    const QString estado_;
    const QString excluida_;
    Eleccion al_elegir_;
    std::map<QString, LienzoMesas*> canvas_;
    std::map<long long, QString> elegibles_;  // by id, as the canvases tag them
};
