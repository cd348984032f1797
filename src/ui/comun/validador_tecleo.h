#pragma once
// Keystroke check for a field: an edit, typed or pasted, whose resulting text
// the check refuses is undone and the field keeps its former text.

#include <functional>

#include <QValidator>

class ValidadorTecleo : public QValidator {
    Q_OBJECT
public:
    ValidadorTecleo(std::function<bool(const QString&)> acepta, QObject* padre);
    State validate(QString& texto, int& posicion) const override;

private:
    std::function<bool(const QString&)> acepta_;
};
