#pragma once
// The administrator's firm (table EMPRESA) as a report dataset, read through the data module
// only when a template first asks for it, so that a report without it touches no database.
#include "FuenteInforme.h"
#include <memory>

class FuenteEmpresa : public FuenteInforme {
public:
    QStringList campos() const override;
    void primero() override;
    bool siguiente() override;
    QVariant valor(int campo) const override;

private:
    void cargar() const;
    mutable std::shared_ptr<TablaInforme> tabla_;
};
