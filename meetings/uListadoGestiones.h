#pragma once
// "Gestión de incidencias - Control de tareas": the incidents of a range of communities with
// their filters, the pending ones in red, the counts per type and per kind of entry as charts,
// the export of the list, and the opening, creation and deletion of incidents.
#include "ReglasGestiones.h"
#include <QWidget>

class DatosLista;
class QChartView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

class TfrmListadoGestiones : public QWidget {
    Q_OBJECT
public:
    explicit TfrmListadoGestiones(QWidget* parent = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad, *edOrigen, *edExpediente;
    QSpinBox* spAnio;            // "Mostrar desde el año"
    QComboBox *cbProveedor, *cbAccion, *cbTipo, *cbEstado, *cbUsuario;
    QCheckBox* chkMotivo;        // the reason on the preview line
    QPushButton *btnConsulta, *btnLimpiar, *btnExportar, *btnNueva, *btnEliminar, *btnListados, *btnProveedor, *btnCerrar;
    QTabWidget* paginas;
    QTableView* grGestiones;
    QChartView *grPorTipo, *grPorEntrada;
    DatosLista* qryGestiones;

    FiltroGestiones Filtro() const;
    // "Realizar Consulta": the list and both counts under the filters.
    void Consultar();
    void Limpiar();
    void Eliminar();
    void AbrirActual();
    void RellenarTipos();
    // The counts last drawn (label, number), per type and per kind of entry.
    QVector<QPair<QString, int>> PorTipo, PorEntrada;

    // The settings file of the start year.
    static QString FicheroAjustes();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// Opens (or reuses) the list, prefilled with the current community when its bounds are empty.
void AbrirListadoGestionesVentana();
