#pragma once
// Stored procedures executed by name: inputs by name, outputs by name or by position.
#include "Consulta.h"
#include <memory>

class Procedimiento {
public:
    Procedimiento(BaseDatos& db, Transaccion& tr, const QString& nombre);
    ~Procedimiento();

    const QString& nombre() const { return nombre_; }
    Procedimiento& bind(const QString& parametro, const QVariant& valor);
    void ejecutar();

    int numSalidas() const;
    Campo salida(int posicion) const;              // 0 is the first output parameter
    Campo salida(const QString& nombre) const;

    const QStringList& entradas() const { return entradas_; }
    const QStringList& salidas() const { return salidas_; }

private:
    QString nombre_;
    QStringList entradas_;
    QStringList salidas_;
    std::unique_ptr<Consulta> q_;
};

// One call to a key-handing procedure (no input, one output read as the first parameter).
int64_t NuevaClave(BaseDatos& db, Transaccion& tr, const QString& procedimiento);
