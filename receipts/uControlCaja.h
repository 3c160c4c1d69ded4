#pragma once
// "Control de Recibos": every receipt issued to the owners of one community, with its payments,
// its state in colour, the status line and the shared receipt actions.
#include "AccionesRecibo.h"
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "ReglasImpresionMasiva.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

// The ledger's status line for a receipt's amounts and cancellation date.
QString LineaEstadoRecibo(const Money& importe, const Money& pagado, const QDate& baja);
// Text colour of a receipt row: judicial claim green, returned blue, not paid to the cent red,
// else black; a cancelled receipt grey, before every other rule.
QColor ColorRecibo(const Money& importe, const Money& pagado, const QDate& baja, const QString& devuelto,
                   const QString& judicial);

// The footer sums of the ledger (issued, paid) over the receipts that pass `condicion` (the
// clauses of a CondicionRecibos; V is VOLUNTA, R its batch).
QString SqlSumasLibro(const QString& condicion);

// Colours the rows of a receipts list (VOLUNTA columns) with ColorRecibo.
void ColorearRecibos(ModeloConsulta& o);

class TfrmControlCaja : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmControlCaja(QWidget* parent = nullptr);
    QString cCodcomunidad;
    CondicionRecibos filtro;             // in force until removed or the community changes
    DatosLista* qryCobroBase = nullptr;
    QTableView* grCobros = nullptr;
    QWidget* pnInferior = nullptr;
    QLabel* lbTitulo = nullptr;
    QLabel* lbSumas = nullptr;
    QLineEdit* edObserva = nullptr;
    QLineEdit *edDireccion = nullptr, *edPropiedad = nullptr, *edBaja = nullptr, *edRemesa = nullptr,
              *edEmision = nullptr, *edCargo = nullptr, *edCuentaRecibo = nullptr, *edCuentaCobro = nullptr;
    AccionesRecibo* acciones = nullptr;
    QMenu *pmCobros = nullptr, *pmSegregar = nullptr, *pmFiltro = nullptr;
    QToolButton* cxButton1 = nullptr;   // beside the receipt's account: change of direct-debit account
    QToolButton* cxButton2 = nullptr;   // below the payments: the payments history
    QToolButton *btnPagos = nullptr, *btnSegregar = nullptr, *btnFiltrar = nullptr, *btnExcel = nullptr,
                *btnEntregas = nullptr, *btnPropietario = nullptr, *btnHistorico = nullptr, *btnMail = nullptr,
                *btnTitular = nullptr, *btnJudicial = nullptr;

    void AbrirComunidad(int comunidad);
    void AplicarFiltro(const CondicionRecibos& c);
    void QuitarFiltro();
    int ReciboActual() const;
    void Reabrir(int recibo);
    // Sums of "Importe" and "Pagado" of the rows listed (the whole query, not the rows fetched),
    // read at once; the footer shows them once read in the background after each opening.
    std::pair<Money, Money> Sumas() const;
    QString Exportar();

public slots:
    void RefrescarDatos();

protected:
    void FormShow() override;

private:
    QString sqlLedger() const;
    void mover();
    // The footer sums of this opening, read off the user's thread (see Sumas()).
    void pedirSumas();
    void mostrarSumas(const Money& importe, const Money& pagado);
    DatosLista::LecturaFondo lecturaSumas_;
};

void AbrirControlCaja();
