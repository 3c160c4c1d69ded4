#pragma once
// "Informe Balance de sitación": any of the settlement reports for any period of an active
// community without closing it. The report is printed from a provisional settlement that lives
// for the length of the report.
#include "DialogoPeriodo.h"
#include <functional>

struct InformeBalance;

class TfrmBalanceSituacion : public TDialogoPeriodo {
    Q_OBJECT
public:
    explicit TfrmBalanceSituacion(QWidget* parent = nullptr);
    int CodListado = 0;

    // Report n: caption, the active communities, the current community selected when listed.
    void Preparar(int n);
    void btnImprimirClick();
};

void AbrirBalanceSituacion(int n);

// How a settlement report is printed from a settlement: the settlements window's print action
// of that caption run on a hidden window bound to the settlement (the distribution grid for
// report 7). Another routine may be installed (an empty one restores this).
using ImpresionLiquidacion = std::function<void(int liquidacion, const InformeBalance& informe, QWidget* parent)>;
void InstalarImpresionLiquidacion(ImpresionLiquidacion f);
void ImprimirInformeLiquidacion(int liquidacion, const InformeBalance& informe, QWidget* parent);
