#pragma once
// What the three print windows of the fee invoices share: the community range by name (each
// with its picker) and, where shown, the invoice date range; "&Imprimir" and "&Cerrar".
#include "InformesHonorarios.h"
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class TfrmFiltroHonorarios : public QDialog {
    Q_OBJECT
public:
    TfrmFiltroHonorarios(const QString& titulo, bool fechas, QWidget* parent = nullptr);

    FiltroHonorarios Filtro() const;
    // The print of the window; true when something was shown.
    virtual bool Imprimir() = 0;

    QLineEdit* edDesdeComunidad = nullptr;
    QLineEdit* edHastaComunidad = nullptr;
    QToolButton* btnDesdeComunidad = nullptr;
    QToolButton* btnHastaComunidad = nullptr;
    CampoFecha* edDesdeFecha = nullptr;   // "Desde fecha Factura"
    CampoFecha* edHastaFecha = nullptr;   // "Hasta Fecha Factura"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;

protected:
    // Where a descendant adds its own controls, above the buttons.
    QVBoxLayout* cuerpo = nullptr;
    // "No existen registros para esta consulta." when n is 0; true when there are rows.
    static bool HayFilas(int n);
};
