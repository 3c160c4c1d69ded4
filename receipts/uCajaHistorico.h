#pragma once
// "CONSULTAR RECIBOS HISTORICOS": the fully paid receipts of a community's closed settlements,
// with their payments; reprinting and exports. Read-only.
#include "MANTENIMIENTOSQL_NUEVO.h"

class QMenu;
class QTableView;
class QToolButton;

class TfrmCajaHistorico : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmCajaHistorico(QWidget* parent = nullptr);
    QString cCodcomunidad;
    DatosLista* qryCobroBase = nullptr;
    QTableView* grCobros = nullptr;
    QWidget* pnInferior = nullptr;
    QMenu* pmImprimir = nullptr;
    QToolButton *btnExcel = nullptr, *btnHtml = nullptr;
    void AbrirComunidad(int comunidad);
    // The receipt under the cursor (0 none).
    int ReciboActual() const;
    // Prints the current receipt in that layout; false when none is current.
    bool ImprimirActual(const QString& formato);
    QString Exportar(bool html);

protected:
    void FormShow() override;
};

void AbrirCajaHistorico();
