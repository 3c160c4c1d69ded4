#pragma once
// "CONSULTAR RECIBOS HISTORICOS": the fully paid receipts of a community's closed settlements,
// with their payments and details (address, dates, batch, debit and collecting accounts), the
// sums of the list, reprinting and exports. Read-only. Rows of receipts not paid at all are red,
// cancelled ones green.
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "Money.h"
#include <QColor>
#include <QDate>
#include <utility>

class QLabel;
class QLineEdit;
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
    QLabel* lbSumas = nullptr;
    QLabel* lbBanda = nullptr;   // the title band
    // The detail fields, in the order of kDetalleHistorico.
    QVector<QLineEdit*> detalles;
    void AbrirComunidad(int comunidad);
    // Sums of "Importe" and "Pagado" over the whole list of the community.
    std::pair<Money, Money> Sumas() const;
    // The receipt under the cursor (0 none).
    int ReciboActual() const;
    // Prints the current receipt in that layout; false when none is current.
    bool ImprimirActual(const QString& formato);
    QString Exportar(bool html);

protected:
    void FormShow() override;

private:
    void mostrarDetalle();
};

// A row's text colour: cancelled green; not cancelled and nothing paid red; else none.
QColor ColorReciboHistorico(const Money& pagado, const QDate& baja);

void AbrirCajaHistorico();
