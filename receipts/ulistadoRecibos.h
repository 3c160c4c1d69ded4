#pragma once
// The receipt listings of the ribbon: "Informe de Recibos" (ranges of community, owner and
// issue date, current and closed years), "Recibos por propiedad" (one community property by
// property) and "Recibos cobrados entre fechas" (one row per payment).
#include "ReglasListados.h"
#include <QDialog>

class CajasEstado;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmListadoRecibos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoRecibos(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edHastaComu, *edDesdeCliente, *edHastaCliente, *edDesdeRemesa, *edHastaRemesa;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    CajasEstado* estados;
    QCheckBox* chkRemesa;
    QRadioButton *rbReferencia, *rbFecha;
    QPushButton *btnImprimir, *btnCerrar;
    FiltroListadoRecibos Filtro() const;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmListadoRecibos2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoRecibos2(QWidget* parent = nullptr);
    QLineEdit *edComunidad, *edDesdePropiedad, *edHastaPropiedad;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    CajasEstado* estados;
    QCheckBox* chkRemesa;
    QPushButton *btnImprimir, *btnCerrar;
    // The community checks of the print and picker buttons; its code, 0 after the message.
    int ComprobarComunidad();
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TfrmListadoRecibosFecha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoRecibosFecha(QWidget* parent = nullptr);
    QLineEdit *edDesdeComu, *edHastaComu, *edDesdeCliente, *edHastaCliente;
    QDateEdit *edDesdePago, *edHastaPago, *edDesdeFecha, *edHastaFecha;
    QCheckBox* chkRemesa;
    QPushButton *btnImprimir, *btnCerrar;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

void AbrirListadoRecibos();
void AbrirRecibosPropiedad();
void AbrirRecibosCobradosFechas();
// Shared by the listing windows: opens the query and, with rows, shows the template with the
// query as `datos` and the firm; none: "No existen registros para esta consulta.".
bool ImprimirConsulta(const CondicionRecibos& c, const QString& datos, const QString& plantilla, QWidget* parent);
