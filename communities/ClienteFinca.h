#pragma once
// The owner, tenant and representative of each property of a community, with the tenant's
// billing flags and account; the property takes its owner's account on every save.
#include "HijoM.h"

class EnlaceLista;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TfrmClienteFinca : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmClienteFinca(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;        // "Datos"
    QWidget* tsInmuebles = nullptr;    // "Inmuebles de la comunidad"
    QLineEdit* edCodigoFinca = nullptr;
    QLineEdit* edDepartamento = nullptr;
    QComboBox* cbPropietario = nullptr;
    QCheckBox* cbInquilino = nullptr;          // "Tiene Inquilino"
    QCheckBox* cbFacturaInquilino = nullptr;   // community quota billed to the tenant
    QCheckBox* cbFacturaConsumo = nullptr;     // consumptions billed to the tenant
    QCheckBox* cbRepresentante = nullptr;      // "Tiene Representante en las asambleas"
    QGroupBox* gbInquilino = nullptr;
    QGroupBox* gbRepresentante = nullptr;
    QWidget* pnBancoInquilino = nullptr;
    QPushButton *btnDireccionInquilino = nullptr, *btnDireccionRepresentante = nullptr,
                *btnMunicipioInquilino = nullptr, *btnMunicipioRepresentante = nullptr,
                *btnIbanInquilino = nullptr;
    QTableView* cxGrid1 = nullptr;

    // Reads the community's owners and properties.
    void AbrirComunidad(int comunidad);
    // The check boxes, as a click does them (the property goes into edit).
    void MarcarInquilino(bool tiene);
    void MarcarRepresentante(bool tiene);
    // The page's buttons once their pickers answered; `prefijo` "INQ_" or "REP_".
    void CopiarDireccion(const QString& prefijo);
    void PonerMunicipio(const QString& prefijo, const QString& provincia, const QString& municipio);
    void PonerCuentaInquilino(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                              const QString& cuenta);
    QLineEdit* edicion(const QString& campo) const;

    void bPostClick() override;

private:
    void SeguirCasillas();
    int comunidad_ = 0;
    EnlaceLista* enlacePropietario_ = nullptr;
};

// The window for a community under the caption given, modal; freed when it closes.
void AbrirClienteFincaDe(int comunidad, const QString& titulo);
