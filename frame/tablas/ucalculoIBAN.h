#pragma once
// The IBAN calculator: the user types a Spanish account number (CCC) in its four parts, the
// control digits are checked and the IBAN prefix ("ES" + check digits) is worked out.
#include "ReglasBancos.h"
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCalculoIban : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalculoIban(QWidget* parent = nullptr);

    QLabel* lbTitulo = nullptr;
    QLineEdit* edBanco = nullptr;       // 4 digits
    QLineEdit* edSucursal = nullptr;    // 4
    QLineEdit* edDc = nullptr;          // 2
    QLineEdit* edCuenta = nullptr;      // 10
    QPushButton* btnBuscar = nullptr;   // the bank file, to pick bank and branch
    QPushButton* btnCalcular = nullptr; // "Calcular iban"
    QPushButton* btnCancelar = nullptr; // "Cancelar"

    // The outcome of "Calcular iban" once accepted: the IBAN prefix and the parts, padded.
    const ResultadoCalculoIban& Resultado() const { return resultado_; }
    bool Aceptada() const { return resultado_.aceptada; }

    // How the bank-and-branch button picks (the bank file, modally); replaceable by tests.
    std::function<void(QString& banco, QString& sucursal)> elegirBancoSucursal;

public slots:
    void BuscarBanco();
    // "Calcular iban": accepts the dialog when the account is right, else says why.
    void ValidarCuentaCcc();
    void Cancelar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* editorDe(const QString& campo) const;
    ResultadoCalculoIban resultado_;
};

// Shows the calculator. When accepted: the IBAN prefix and the four parts as typed and
// padded, for the caller's IBAN, BANCO, SUCURSAL, DC and CUENTA columns.
void AbrirCalculoIban(QString& iban, QString& banco, QString& sucursal, QString& dc, QString& cuenta,
                      bool& aceptada, QWidget* parent = nullptr);

namespace TextosCalculoIban {
inline const QString kTitulo = QStringLiteral("Calcular IBAN a partir de un CCC");
inline const QString kCabecera = QStringLiteral("Calcular IBAN a partir de un número de cuenta corriente ( ccc )");
inline const QString kNumeroCuenta = QStringLiteral("Número de cuenta ");
inline const QString kCalcular = QStringLiteral("Calcular iban");
inline const QString kCancelar = QStringLiteral("Cancelar");
}
