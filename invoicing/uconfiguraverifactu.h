#pragma once
// "Configuración Verifactu": whether the company must register its invoices with the tax
// agency and from when, the issuer's data, the invoice type and the tax, the history of the
// settings, and the client certificate the records are sent with (a PKCS#12 file and its
// passphrase, kept in verifactum.ini). Rules in ReglasConfiguraVerifactu.
#include <QDialog>

class ModeloConsulta;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
struct DatosConfigVerifactu;

class Tfrmconfiguraverifactu : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmconfiguraverifactu(QWidget* parent = nullptr);

    // What the window holds now.
    DatosConfigVerifactu Datos() const;
    // "Grabar": the checks, the confirmation and the save. True when saved.
    bool Grabar();
    // Checks the chosen certificate file with its passphrase and keeps it in verifactum.ini.
    bool GuardarCertificado();

    QTabWidget* pestanas = nullptr;
    QRadioButton* rbObligada = nullptr;
    QRadioButton* rbNoObligada = nullptr;
    QDateEdit* edFechaInicio = nullptr;
    QComboBox* cbMotivo = nullptr;
    QLineEdit* edNombre = nullptr;
    QLineEdit* edCif = nullptr;
    QPushButton* btnLetra = nullptr;
    QComboBox* cbTipoFactura = nullptr;
    QComboBox* cbImpuesto = nullptr;
    QLineEdit* edCertificado = nullptr;
    QPushButton* btnBuscarCertificado = nullptr;
    QLineEdit* edClaveCertificado = nullptr;
    QPushButton* btnGuardarCertificado = nullptr;
    QLabel* lbCertificado = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCerrar = nullptr;
    QTableView* gridLogs = nullptr;
    ModeloConsulta* qryLogs = nullptr;

protected:
    void done(int r) override;

private:
    void Cargar();
    void Obligacion(bool obligada);
    void MostrarCertificado();
    QButtonGroup* grupo_ = nullptr;
};

// The settings window, modal.
void AbrirConfiguracionVerifactu();
