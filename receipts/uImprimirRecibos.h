#pragma once
// "Impresión masiva de Recibos" of one batch: order, reference, layout, debit and e-mail
// filters; the run is ImprimirRecibosRemesa (ReglasRemesaImpresion.h).
#include "ReglasRemesaImpresion.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmImprimirRecibos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImprimirRecibos(QWidget* parent = nullptr);
    int CodRemesa = 0;
    QString asteriscos;
    QComboBox *cbOrden, *cbFormato, *cbDomiciliacion;
    QLineEdit* edReferencia;
    QCheckBox *chkSoloReferencia, *chkMail;
    QProgressBar* Progreso;
    QPushButton *btnImprimir, *btnCerrar;
    FiltroRemesa Filtro() const;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

void AbrirImprimirRecibos(int remesa);
