#pragma once
// "frmListadoContratos": the contracts of the active communities with their filters, the
// expired ones in red, the count per supplier as a chart, and the export of the list.
#include "ReglasContratos.h"
#include <QWidget>

class DatosLista;
class QChartView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TfrmListadoContratos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmListadoContratos(QWidget* parent = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad, *edDesdeProveedor, *edHastaProveedor, *edPoliza;
    QDateEdit* edVence;
    QComboBox* cbTipo;
    QComboBox* cbEstado;
    QPushButton *btnConsulta, *btnLimpiar, *btnNuevo, *btnEliminar, *btnExportar;
    QTabWidget* paginas;
    QTableView* grContratos;
    QChartView* grafico;
    DatosLista* qryContratos;

    FiltroContratos Filtro() const;
    // "Realizar Consulta": the list and the chart under the filters.
    void Consultar();
    void Limpiar();
    int ContratoActual() const;
    void Eliminar();
    void Nuevo();
    void AbrirActual();
    void RellenarTipos();
};

// Opens (or reuses) the browser, prefilled with the current community when its bounds are empty.
void AbrirListadoContratosVentana();
