#pragma once
// The quota table of a community as a grid: per property what it pays for each group or
// receipt concept, its receipt amount and, in the full table, arrears, payments on account and
// the amount due, with the sums in the footer. It is built, exported to a spreadsheet that the
// desktop opens, and freed without being shown.
#include <QDialog>
#include <memory>

class QLabel;
class QStandardItemModel;
class QTableView;
class TablaInforme;

class TfrmComunidadCuadro : public QDialog {
    Q_OBJECT
public:
    // `completo`: the full table ("Detalle de cuotas"); otherwise the budget detail
    // ("DETALLE DEL PRESUPUESTO") without arrears, payments on account and amount due.
    TfrmComunidadCuadro(int codComunidad, bool completo, QWidget* parent = nullptr);
    // Builds the table (GENERA_CUADRO) and fills the grid.
    void Abrir();
    // Writes the spreadsheet; the file's name, empty on failure.
    QString Exportar();

    QLabel* lbBanda = nullptr;
    QTableView* cxGrid1 = nullptr;
    QStandardItemModel* modelo = nullptr;
    QLabel* lbPie = nullptr;
    std::shared_ptr<TablaInforme> tabla;

private:
    int comunidad_;
    bool completo_;
};

// The two exports: build, write, open on the desktop ("No se ha podido iniciar, debe tener
// instalado Microsoft Excel." when it cannot).
void ExportarCuadroComunidad(int codComunidad, bool completo);
