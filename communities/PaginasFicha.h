#pragma once
// Pages shared by the owners file and the community file: the attached documents of a record
// (a folder under CarpetaDocumentos shown in a file view), the owner's properties with the
// quota and the debt of each, and the owner's receipts.
#include "Money.h"
#include "PaginaDocumentacion.h"
#include <QColor>
#include <QWidget>
#include <memory>

class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;
class QTableWidget;
class QToolBar;
class QToolButton;
class TablaInforme;

namespace Adjuntos {
// <CarpetaDocumentos>/ARCHIVOS/PROPIETARIOS/<key padded to 6 digits, longer keys whole>.
QString CarpetaPropietario(int codigo);
// <CarpetaDocumentos>/ARCHIVOS/<code padded to 4 digits up to 4, to 6 for 5 or 6, longer whole>.
QString CarpetaComunidad(int codigo);
}

class PaginaPropiedades : public QWidget {
    Q_OBJECT
public:
    explicit PaginaPropiedades(QWidget* parent = nullptr);
    QTableWidget* rejilla = nullptr;   // "Listado de propiedades del propietario"
    QLabel* lbPie = nullptr;           // footer sums
    QToolButton* btnImprimir = nullptr;   // "Imprimir el listado"
    Money sumaCoeficiente, sumaCuota, sumaDeuda;
    // The rows shown, for the listing: DEPARTAMENTO, COEFICIENTE, IMPORTE (with VAT), DEUDA,
    // APEYNOM, NIF.
    std::shared_ptr<TablaInforme> filas;
    // The owner's properties in the community, each with its receipt quota (principal + VAT)
    // and its debt.
    void Leer(int comunidad, int cliente);
    // "Imprimir el listado": the owner's properties and debts previewed, then read again.
    void Imprimir();

private:
    int comunidad_ = 0, cliente_ = 0;
};

class PaginaRecibos : public QWidget {
    Q_OBJECT
public:
    explicit PaginaRecibos(QWidget* parent = nullptr);
    QToolBar* barra = nullptr;         // receipt actions: enabled only with receipts listed
    QTableWidget* rejilla = nullptr;
    QLabel* lbPie = nullptr;
    Money sumaImporte, sumaPagado;
    void Leer(int comunidad, int cliente);
    void Cerrar();
    // CODRECAUDACION of the current row (0: none); the list read again on a receipt.
    int ReciboActual() const;
    void ReabrirEn(int recibo);
    // Text colour of a receipt row: grey cancelled (as in the receipts ledger), green judicial,
    // blue returned, red unpaid, none otherwise.
    static QColor ColorFila(bool judicial, bool devuelto, const QString& importe, const QString& pagado,
                            bool anulado = false);

private:
    int comunidad_ = 0, cliente_ = 0;
};
