#pragma once
// The issuing batch window: the batches that have receipts (of one community, or of all), the
// receipts of the current batch and the accounting items of the current receipt. From it the
// user creates batches with their receipts, deletes a batch or a receipt, prints the batch's
// listings and (once those modules exist) changes its text or charge date and mails it.
#include "Mantenimiento2SQL.h"
#include "ReglasRemesas.h"
#include <QDate>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

class TfrmRemesa : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    TfrmRemesa(bool todas, int comunidad, QWidget* parent = nullptr);

    // State of a generation run.
    int Codremesas = 0;
    int Codcomunidad = 0;
    QDate FechaEmision;
    QDate FechaCargo;
    bool todas = false;

    DatosLista* qryAtrivar = nullptr;     // items of the current receipt
    QTabWidget* tabDetalle = nullptr;
    QTableView* grAtrivar = nullptr;
    QWidget* pnContador = nullptr;        // the counter panel of a run
    QLabel* lbContador = nullptr;
    QPushButton* btnCancelarProceso = nullptr;
    QToolButton* btnModificarFecha = nullptr;
    QToolButton* btnEnviarMail = nullptr;
    QMenu* pmImprimir = nullptr;
    QMenu* pmMail = nullptr;

    void AbrirListas();
    void btnAltaClick() override;
    void btnBorrarClick() override;
    void BorrarReciboActual();
    void CambiarComunidad();

    // The listings of the print menu.
    enum class Listado { Toda, Domiciliados, NoDomiciliados, Detallada };
    void Imprimir(Listado l);

    // Called after each property of a run with the counter's figures (tests press the cancel
    // button from here).
    std::function<void(int hechos, int total)> AlProcesar;

private:
    // Runs a generation in one unit: all or nothing, the window's actions disabled, the counter
    // shown; commits when it went through.
    void EjecutarEmision(const std::function<void(const AvisosEmision&)>& emision);
    void ActivarAcciones(bool si);
    void RefrescarVentanasRecibos();
    int remesaActual() const;
    bool cancelar_ = false;
};

// When today is the first day of a month, SPLIMPIEZA.
void LimpiezaMensual(const QDate& hoy = QDate::currentDate());

// The window for the current community (AbrirRemesas) or for all (AbrirRemesasMasivas), shown
// modally. The tests reach the window before it is shown through this hook.
void AbrirRemesasComunidad(int comunidad);
void AbrirRemesasTodas();
extern std::function<void(TfrmRemesa&)> AlAbrirRemesa;
