#pragma once
// "Informe de Honorarios": the active communities of a name range with their fee, in a grid,
// printed or exported to a spreadsheet.
#include "FiltrosHonorarios.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrmListadoHonorarios : public TfrmFiltroHonorarios {
    Q_OBJECT
public:
    explicit TfrmListadoHonorarios(QWidget* parent = nullptr);
    // Reads the communities of the range into the grid; their number.
    int Leer();
    bool Imprimir() override;
    // "&Exportar a excel": the grid to a temporary .xlsx opened by the desktop; the file.
    QString Exportar();

    QTableView* grid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QPushButton* btnExcel = nullptr;
};

void AbrirInformeHonorariosVentana();
