#pragma once
// The receipts ledger's filter ("Opciones de Filtrado"): batch text, owner, issue dates and
// the receipt states, turned into a condition on the receipts (construyeVolunta).
#include "ReglasImpresionMasiva.h"
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TfrmFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltro(QWidget* parent = nullptr);
    QLineEdit *edRemesa, *edCliente;
    QDateEdit *edDesdeFecha, *edHastaFecha;
    QCheckBox *chkPagados, *chkPendientes, *chkDomiciliados, *chkNoDomiciliados;
    QPushButton* btnAceptar;
    QString cCodcomunidad;

    FiltroLibro Filtro() const;
    // Clauses each beginning with " and " over v (VOLUNTA) and r (REMESAS), with their values.
    CondicionRecibos construyeVolunta() const;
    void AceptarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

// In: community code (text). Out: the condition the user chose (empty: every receipt).
CondicionRecibos PedirFiltroRecibos(const QString& codcomunidad);
