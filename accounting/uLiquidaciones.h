#pragma once
// "Cierre de Ejercicio, Balances Comunidad": a community's closings, newest first, with the
// figures of the selected one, its creation ("Nuevo") and the deletion of the newest ("Borrar").
#include "ImpresionLiquidacion.h"
#include "MantenimientoSQL.h"
#include "Money.h"
#include <QDate>
#include <QDialog>
#include <QMap>

class QAction;
class QChartView;
class QMenu;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "Alta de liquidaciones": the period of a new closing.
class TfrmAltaLiquidacion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaLiquidacion(QWidget* parent = nullptr);
    int comunidad = 0;
    bool Acepta = false;
    QLineEdit* edComunidad = nullptr;
    QDateEdit* edDesdeFecha = nullptr;
    QDateEdit* edHastaFecha = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCerrar = nullptr;
    void btnGrabarClick();
};

// Shows the dialog with the proposed period and, when saved, closes the period. True when a
// closing was created (its code in *codigo when given).
bool AbrirAltaLiquidacion(int comunidad, const QDate& inicio, const QDate& fin, int* codigo = nullptr);
// Deletes the settlement, closes the dependent windows and commits; errors reach the caller.
void AbrirEliminaLiquidacion(int codigo);

class TfrmLiquidaciones : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TfrmLiquidaciones(QWidget* parent = nullptr);
    int cCodComunidad = 0;
    QWidget* Panel2 = nullptr;   // older layout
    QWidget* Panel3 = nullptr;   // current layout
    QChartView* grafico = nullptr;
    QChartView* graficoRecibos = nullptr;
    QChartView* graficoIngresos = nullptr;
    QChartView* graficoPagos = nullptr;
    // The figure shown for each column of the summary (and the calculated ones).
    QMap<QString, QLabel*> cifras;

    void AbrirComunidad(int comunidad);
    // The list on one settlement whatever its CERRADA (the reports' hidden host).
    void AbrirLiquidacion(int codigo);
    void Refrescar();
    int LiquidacionActual() const;
    bool FormatoNuevo() const;
    Money Cifra(const QString& columna) const { return valores_.value(columna); }

    void btnAltaClick() override;
    void btnBorrarClick() override;

    void rellenar_Tabla_Cobrados(int codigoliquidacion);
    void rellenar_tabla_pendientes(int codigoliquidacion);
    void rellenar_tabla_conceptos_agrupados(int codigoliquidacion);
    void borrar_pendientes(int codigoliquidacion);
    // The balance sheet of the selected settlement into a spreadsheet opened for the user; an
    // error while writing is shown and nothing is opened. The file written (empty on failure).
    QString exportarBalance();

    // The "Imprimir" menu: its actions by report kind (as int) and the action run on the
    // current settlement. True when a report was shown or its routine ran.
    QMenu* pmImprimir = nullptr;
    QMap<int, QAction*> accionesImprimir;
    bool Imprimir(InformeLiquidacion tipo);

private:
    void mostrarDetalle();
    QMap<QString, Money> valores_;
};

void AbrirLiquidacionesVentana();
// False on databases of on-disk structure 10 or older, whose reports cannot group payments by month.
bool EstructuraAdmiteMeses();
