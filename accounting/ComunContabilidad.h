#pragma once
// What the rules of the expenses, suppliers and contracts share: the refusal they throw.
#include <QString>
#include <stdexcept>

// A refusal with the text the user sees, its kind (TipoMensaje) and the field to focus (the
// column it concerns; empty for none).
class ErrorContabilidad : public std::runtime_error {
public:
    ErrorContabilidad(const QString& texto, int tipo, const QString& campo = {})
        : std::runtime_error(texto.toStdString()), texto_(texto), tipo_(tipo), campo_(campo) {}
    const QString& texto() const { return texto_; }
    int tipo() const { return tipo_; }
    const QString& campo() const { return campo_; }

private:
    QString texto_;
    int tipo_;
    QString campo_;
};
