#pragma once
// The movements of the communities' bank accounts: the accounts of the active communities
// above, the movements of the current one below (newest first) with the chart of its balance.
// Here the user creates, changes and deletes the opening balance, changes the date of a
// return, deletes a transfer (both legs) and, with F9, a payment-on-account movement; every
// other movement is changed at its receipt or invoice.
#include "ManSQL2N.h"
#include <functional>

class QChartView;
class QLineSeries;
class QMenu;

class TfrmCuentasMvto : public TwndMantenimiento2SQLN {
    Q_OBJECT
public:
    explicit TfrmCuentasMvto(QWidget* parent = nullptr);

    QChartView* grafico = nullptr;   // "Evolución del saldo en la cuenta corriente"
    QLineSeries* serie = nullptr;
    QMenu* pmImprimir = nullptr;

    // Opens both lists, on the first account of the community when one is given.
    void AbrirListas(int comunidad);
    int CuentaActual() const;
    int MovimientoActual() const;

    void CrearSaldoInicial();
    void ModificarMovimiento();
    void BorrarMovimiento();
    void BorrarEntrega();   // F9
    void ImprimirCaja();
    // Re-opens the movements and the accounts (keeping the row) and redraws the chart.
    void Refrescar();
    // The chart of the current account's balances; with soloSiCambia, only when another account
    // became current since it was last drawn (opening the lists moves the row more than once).
    void DibujarGrafico(bool soloSiCambia = false);

    // The date dialog; tests may replace it (movement, account, amount editable, amount, date).
    std::function<void(int, int, bool, const Money&, const QDate&)> modificarMovimiento;

protected:
    bool FormKeyDown(QKeyEvent* e) override;

private:
    int cuentaDibujada_ = -1;
};

// The entry: modal, on CodigoComunidadActual's first account when set.
void AbrirCuentasMovimientos();
