#pragma once
// The file of Spanish banks and their branches: the maintenance window of the main window's
// "Bancos" item, and the bank-and-branch picker of the account windows and of the SEPA file
// writers. Banks and branches are added and modified here; nothing is ever deleted.
#include "DatosLista.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// Moves the list to the first row whose field begins with the text, compared as stored
// (case-sensitive), fetching rows as needed; no row is filtered out. An empty text goes to
// the first row. False, and the row stays, when no row matches.
bool LocalizarParcial(DatosLista& datos, const QString& campo, const QString& texto);

class TfrmBancos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBancos(QWidget* parent = nullptr);
    ~TfrmBancos() override;

    DatosLista* qryDatos = nullptr;     // "select * from COMUN_BANCOS"
    TUpdateSQL* UpdateSql = nullptr;
    DatosLista* qryDatos2 = nullptr;    // the branches of the current bank
    TUpdateSQL* IBUpdateSQL1 = nullptr;

    QTableView* grBancos = nullptr;
    QTableView* grSucursales = nullptr;
    QLineEdit* edCodBanco = nullptr;
    QLineEdit* edNomBanco = nullptr;
    QLineEdit* edCodSucursal = nullptr;
    QLineEdit* edNomSucursal = nullptr;
    QToolButton* btnAltaBanco = nullptr;
    QToolButton* btnModiBanco = nullptr;
    QToolButton* btnAltaSucursal = nullptr;
    QToolButton* btnModiSucursal = nullptr;
    QPushButton* btnAceptar = nullptr;      // "Aceptar"

    // Opens the banks (the branches follow the current bank). Errors are thrown.
    void Abrir();
    // Goes to the bank and, within it, to the branch; a code not in the file leaves the row.
    void Posicionar(const QString& banco, const QString& sucursal);

    // Codes of the current rows (empty when there is none) and the current bank's suffix.
    QString BancoActual() const;
    QString SucursalActual() const;
    QString SufijoActual() const;

    // Add or modify a bank, add a branch to a bank or modify the current branch, each in its
    // dialog; what the dialog posted is written to the database at once.
    void AltaBanco();
    void ModificarBanco();
    void AltaSucursal(const QString& banco);
    void ModificarSucursal();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Writes the list's pending changes and commits them; a refusal of the database is shown
    // and the list goes back to what the database holds.
    void Grabar(DatosLista& datos);
    void ActualizarBotones();
};

// Shows the bank file modally on the given bank and branch and, when it closes (whatever the
// way), hands back the codes of the bank and branch then current; the branch is empty when
// the bank has none.
void BuscarBancoSucursal(QString& banco, QString& sucursal, QWidget* parent = nullptr);
// The same with the caption of the SEPA file writers; also the current bank's suffix,
// left-padded with "0" to three characters.
void BuscarBancoSucursalSufijo(QString& banco, QString& sucursal, QString& sufijo, QWidget* parent = nullptr);

namespace TextosFicheroBancos {
inline const QString kTituloFichero = QStringLiteral("Fichero de Bancos y Sucursales");
inline const QString kTituloReceptor = QStringLiteral("Banco/Sucursal receptor del fichero");
}
