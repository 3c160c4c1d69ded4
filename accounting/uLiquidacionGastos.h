#pragma once
// "Liquidación de Gastos e Ingresos": the distribution of a settlement's expenses over the
// properties, one column per distribution group, and its export to a spreadsheet.
#include <QDialog>

class DatosLista;
class QLabel;
class QPushButton;
class QTableView;

class TfrmLiquidacionGastos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLiquidacionGastos(QWidget* parent = nullptr);
    DatosLista* qryCuadro = nullptr;
    QTableView* grCuadro = nullptr;
    QLabel* lbBanda = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnCerrar = nullptr;
    // The settlement's rows with the group columns captioned by the community's groups.
    void Abrir(int liquidacion);
    // "Exportar a excel": the grid as shown into a spreadsheet opened for the user.
    QString Exportar();
};

void AbrirLiquidacionGastos(int liquidacion);
