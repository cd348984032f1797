/*
 * A predicate as validator: true is Acceptable, false is Invalid, so the field refuses that edit.
 */
#include "ui/comun/validador_tecleo.h"

ValidadorTecleo::ValidadorTecleo(std::function<bool(const QString&)> acepta, QObject* padre)
    : QValidator(padre), acepta_(std::move(acepta))
{
}

QValidator::State ValidadorTecleo::validate(QString& texto, int&) const
{
    return acepta_(texto) ? Acceptable : Invalid;
}
