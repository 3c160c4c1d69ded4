#pragma once
// " FACTURAS DE HONORARIOS": the fee invoices of one year with live search by community name
// or number; opens, deletes, marks paid and prints them. Rules in ReglasFacturaHonorario.
#include "MANTENIMIENTOSQL_NUEVO.h"

class QMenu;
class QSpinBox;

class TfrmListadohonorario : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmListadohonorario(QWidget* parent = nullptr);

    QSpinBox* seEjercicio = nullptr;     // "Mostrar las Facturas del ejercicio"
    QToolButton* btnCobrado = nullptr;
    QMenu* pmCobro = nullptr;
    QMenu* pmImprimir = nullptr;

    // Reads the invoices of the year shown.
    void Abrir();
    int FacturaActual() const;
    void CrearFacturas();
    void VerModificar();
    void Borrar();
    void Cobrar(bool cobrada);
    void ImprimirActual();
    void ImprimirMasiva();

protected:
    void FormShow() override;

private:
    // A presented invoice: the message and its register window; true when blocked.
    bool Presentada(const char* texto);
};

void AbrirListadoHonorariosVentana();
