#pragma once
// "Remesa de facturas de HONORARIOS (domiciliadas) para cobrar por banco": the fee remittances
// newest first with their invoices; booking them as expenses, their dates, their printout,
// deleting one, taking an invoice out of one. Rules in ReglasHonorarios.
#include "GrabacionFila.h"
#include <QDate>
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmlistadodiscohonorarios : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlistadodiscohonorarios(QWidget* parent = nullptr);

    // Reads the remittances again (keeping the current one when it is still there).
    void Refrescar();
    int RemesaActual() const;
    int FacturaActual() const;
    void LeerFacturas();
    void GenerarGastos();
    void CambiarFechas();
    bool Imprimir();
    void EliminarRemesa();
    void QuitarFactura();

    QLineEdit* edBuscar = nullptr;
    QTableWidget* grRemesas = nullptr;
    QTableWidget* grFacturas = nullptr;
    QPushButton* btnGastos = nullptr;
    QPushButton* btnFechas = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEliminar = nullptr;
    QPushButton* btnQuitar = nullptr;
    QPushButton* btnCerrar = nullptr;

private:
    struct Remesa {
        int remesa = 0;
        QString texto, aplicada;
        QDate emision, cargo;
        FilaLeida leida;   // the row as listed, for its dates and its delete
    };
    QVector<Remesa> remesas_;
    QVector<int> facturas_;
};

// "Modifica fecha de la remesa": the remittance's issue and charge dates, shown as read.
class TfrmModificaFechaHono : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModificaFechaHono(const FilaLeida& leida, QWidget* parent = nullptr);
    // The checks, the question, the update and its message. True when saved. Changed or
    // deleted at another workstation since it was read: the frame's message, nothing saved.
    bool Grabar();

    CampoFecha* edEmision = nullptr;
    CampoFecha* edCargo = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCerrar = nullptr;

private:
    FilaLeida leida_;
};

void AbrirListadoDiscoHonorariosVentana();
// The dates dialog over the remittance as read, modal; true when the dates were saved.
bool ModificarFechasRemesaHonorarios(const FilaLeida& leida);
// The remittance window's list read again, when the window is open.
void RefrescarRemesasHonorarios();
