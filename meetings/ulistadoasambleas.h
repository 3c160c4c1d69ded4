#pragma once
// The meetings listing: meetings of a range of communities, dates and types; new, open,
// delete, duplicate and export.
#include <QWidget>

class CampoFecha;
class ModeloConsulta;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class QAction;

class Tfrmlistadoasambleas : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmlistadoasambleas(QWidget* parent = nullptr);

    void RealizarConsulta();
    void LimpiarConsulta();
    void NuevaConvocatoria();
    void AbrirFila(int fila);
    void EliminarConvocatoria();
    void DuplicarConvocatoria();
    void ExportarListado();
    // Reloads and puts the current row on the meeting (the first row when it is not listed).
    void Posicionar(int codigo);
    int filaActual() const;
    int codigoFila(int fila) const;

    QLineEdit* edDesde = nullptr;
    QLineEdit* edHasta = nullptr;
    QPushButton *btnDesde = nullptr, *btnHasta = nullptr;
    CampoFecha* edFechaDesde = nullptr;
    CampoFecha* edFechaHasta = nullptr;
    QComboBox* cbTipo = nullptr;
    QPushButton *btnConsulta = nullptr, *btnLimpiar = nullptr;
    QTableView* grid = nullptr;
    QLabel* lbTotal = nullptr;
    QToolBar* barra = nullptr;
    QAction *acNueva = nullptr, *acEliminar = nullptr, *acDuplicar = nullptr, *acExportar = nullptr, *acCerrar = nullptr;
    ModeloConsulta* modelo = nullptr;
};

void AbrirListadoAsambleasVentana();
