#pragma once
// "frmGastos": the expense and income invoices of one community, newest first, with their
// payments; new, modify, delete, duplicate, pay and cancel a payment, the chart of expenses
// per ledger account and the export of the grid. The rules are ReglasGastos'.
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "Money.h"
#include "ReglasListadosGastos.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class QPlainTextEdit;
class QWidget;

class QChartView;
class PaginaDocumentacion;

class TfrmGastos : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmGastos(QWidget* parent = nullptr);

    int Comunidad = 0;
    DatosLista* qryPagos = nullptr;
    QTableView* grPagos = nullptr;
    QTabWidget* paginas = nullptr;
    QWidget* tsDatos = nullptr;
    QWidget* tsGrafico = nullptr;
    PaginaDocumentacion* pgDocumentacion = nullptr;
    QChartView* grafico = nullptr;
    QLabel* lbComunidad = nullptr;
    QLabel* lbSumas = nullptr;
    QVector<QLineEdit*> detalles;
    QPlainTextEdit* mmComentarios = nullptr;
    QMenu* pmPagos = nullptr;
    QMenu* pmImprimir = nullptr;
    QMenu* pmFiltro = nullptr;
    QToolButton* btnPagos = nullptr;

    // Opens the list of the community (dropping a filter) with its title.
    void AbrirComunidad(int comunidad);
    // The invoice under the cursor (0 none).
    int GastoActual() const;

    void Nuevo();
    void Modificar();
    void Borrar();
    void Pagar();
    void AnularPago();
    void Duplicar();
    void CambiarComunidad();
    // "Activar Filtro de Busqueda" (F9): the list narrowed by the filter dialog's choices;
    // "Desactivar el Filtro": the whole list again.
    void Filtrar();
    void QuitarFiltro();
    void RellenarGrafico();
    QString ExportarExcel();
    // The detail of the current invoice: its fields, comments and attachment folder.
    void mostrarDetalle();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* e) override;

private:
    void refrescar();
    void abrirLista(const SqlConParametros& filtro);
    void preguntarPago(int codigo);
};

// Opens (or reuses) the window on the current community (its entry asked for it).
void AbrirGastosComunidad();
