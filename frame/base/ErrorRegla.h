#pragma once
// The refusal a rule unit throws: the text the user sees, its kind (TipoMensaje) and the field
// to focus (the column it concerns; empty for none).
#include <QString>
#include <stdexcept>

class ErrorRegla : public std::runtime_error {
public:
    ErrorRegla(const QString& texto, int tipo, const QString& campo = {})
        : std::runtime_error(texto.toStdString()), texto_(texto), tipo_(tipo), campo_(campo) {}
    const QString& texto() const { return texto_; }
    int tipo() const { return tipo_; }
    const QString& campo() const { return campo_; }

private:
    QString texto_;
    int tipo_;
    QString campo_;
};
