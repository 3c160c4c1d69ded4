#pragma once
// The community and period of the journal reports: the budget study (printed or exported), the
// expenses and incomes per owner and the account movements.
#include "DialogoPeriodo.h"
#include <functional>

class TfrmDiario;

class TfrmListadosDiario : public TDialogoPeriodo {
    Q_OBJECT
public:
    explicit TfrmListadosDiario(QWidget* parent = nullptr);
    int codlistado = 0;
    QPushButton* btnExportar = nullptr;   // "&Exportar a Excel", report 1 only

    // Report n: caption, the export button for 1, the active communities (the first chosen).
    void Preparar(int n);
    // The journal window for the chosen community and period, freed when the report ends.
    // False when nothing ran (no community, the dates the wrong way round, an error).
    bool btnImprimirClick();
    bool btnExportarClick();

private:
    bool conDiario(const std::function<void(TfrmDiario&)>& informe);
};

void AbrirListadosDiario(int n);
