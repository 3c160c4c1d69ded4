#pragma once
// The one error of the report engine: a template that cannot be read or run. The text says
// which template and where, so the message the user sees names it.
#include <stdexcept>
#include <QString>

class ErrorInforme : public std::runtime_error {
public:
    explicit ErrorInforme(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};
