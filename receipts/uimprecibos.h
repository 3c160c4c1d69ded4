#pragma once
// Mass receipt printing ("Impresión masiva de recibos"): ranges of community and owner, an
// issue-date range, the receipt states, one of nine layouts and four orders; the run itself
// is ImprimirRecibosMasivos (ReglasImpresionMasiva.h).
#include "ReglasImpresionMasiva.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Tfrmimprecibos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimprecibos(QWidget* parent = nullptr);

    QLineEdit *edDesdeComu, *edHastaComu, *edDesdeCliente, *edHastaCliente;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    QCheckBox *chkCobrado, *chkPendiente, *chkDomiciliado, *chkNoDomiciliado, *chkJudi, *chkSinMail;
    QComboBox *cbFormato, *cbOrden;
    QProgressBar* Progreso;
    QPushButton *btnImprimir, *btnCerrar, *btnCancelar;
    QString asteriscos;   // CONFIGURACION.CUENTAS_PONER_ASTERISCO

    FiltroImpresion Filtro() const;
    void ImprimirClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void parejaCambia(QCheckBox* cambiada, QCheckBox* otra);
    void judicialCambia();
    bool cancelar_ = false;
};

// In: community name, owner name (either may be empty). Shows the window modally.
void AbrirImpresionRecibos(const QString& comunidad, const QString& propietario);
