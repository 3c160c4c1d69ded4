#pragma once
// The new-batch dialogs: one community (TfrmAltaRemesa, "Alta nueva remesa": its properties and
// the collecting account) and several communities (TfrmAltaRemesa2, "Alta de Remesas"). Both
// gather the batch's text, dates and options and the rows that take part; the batches are
// created by the caller inside the run that issues their receipts, so a dialog writes nothing.
#include "ReglasRemesas.h"
#include "uHijo2A.h"
#include <QDate>
#include <vector>

class CampoFecha;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// What both dialogs share: heading, text, dates, options, marking radios and the grid whose
// first column is the "Seleccionado" tick.
class TfrmAltaRemesaBase : public TfrmHijo2A {
    Q_OBJECT
public:
    explicit TfrmAltaRemesaBase(QWidget* parent = nullptr);

    QLabel* lbCabecera = nullptr;
    QLineEdit* edTexto = nullptr;
    CampoFecha* edFechaEmision = nullptr;
    CampoFecha* edFechaCargo = nullptr;
    QCheckBox* chkPagoAutomatico = nullptr;   // "Dar como cobrados los recibos de caja"
    QCheckBox* chkSoloConsumos = nullptr;     // "Generar solo los recibos de los consumos"
    QRadioButton* rbMarcar = nullptr;
    QRadioButton* rbDesmarcar = nullptr;
    QTableWidget* grLista = nullptr;

    void MarcarTodos(bool marca);
    bool Marcada(int fila) const;
    int Marcadas() const;
    // The code kept in the grid's row.
    int CodigoFila(int fila) const;
    QDate FechaEmision() const;
    QDate FechaCargo() const;

protected:
    void AnadirFila(int codigo, const QStringList& columnas, bool marca);
    // Empty dates become today (before the checks).
    void CompletarFechas();
    // A field's date as the checks read it, empty when the field is.
    static QString TextoFecha(const CampoFecha* ed);
    // Shows the check's failure and focuses its field; true when it passed.
    bool MostrarFallo(const FalloRemesa& f);
};

class TfrmAltaRemesa : public TfrmAltaRemesaBase {
    Q_OBJECT
public:
    explicit TfrmAltaRemesa(int comunidad, QWidget* parent = nullptr);

    int cCodcomunidad = 0;
    QComboBox* cbCuentas = nullptr;    // "Cuenta bancaria de la comunidad"
    std::vector<int> codigosCuentas;   // the hidden list: the account code at each index
    QLabel* lbAlias = nullptr;

    bool validar();
    void AceptarClick() override;

private:
    std::vector<CuentaCobro> cuentas_;
};

class TfrmAltaRemesa2 : public TfrmAltaRemesaBase {
    Q_OBJECT
public:
    explicit TfrmAltaRemesa2(QWidget* parent = nullptr);

    bool validar();
    void AceptarClick() override;
};

// What the one-community dialog returns.
struct AltaRemesa {
    bool aceptado = false;
    FiltroInmuebles filtro;            // all properties, or the codes of the marked ones
    QDate fechaCargo, fechaEmision;
    int codcuentacobro = 0;
    QString texto, soloConsumos, pagoAutomatico;
};
AltaRemesa AbrirAltaRemesa(int comunidad, QWidget* parent = nullptr);

// What the several-communities dialog returns: the marked communities that may be issued.
struct AltaRemesaVarias {
    bool aceptado = false;
    std::vector<int> comunidades;
    QDate fechaCargo, fechaEmision;
    QString texto, soloConsumo, pagoAutomatico;
};
AltaRemesaVarias AbrirAltaRemesaVarias(QWidget* parent = nullptr);
