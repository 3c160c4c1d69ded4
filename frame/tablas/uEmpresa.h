#pragma once
// The administrator's company record: name, address, tax identifier, contact data and the
// logo printed on every report. One row, edited in place.
#include "HijoM.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEmpresa : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget* parent = nullptr);

    QLineEdit* edNombre = nullptr;
    QLineEdit* edCif = nullptr;
    QLineEdit* edDireccion = nullptr;
    QLineEdit* edCodPostal = nullptr;
    QLineEdit* edMunicipio = nullptr;
    QLineEdit* edProvincia = nullptr;
    QPushButton* btnMunicipio = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFax = nullptr;
    QLineEdit* edMail = nullptr;
    QLineEdit* edWww = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* btnSeleccionaImagen = nullptr;
    QPushButton* btnEliminaImagen = nullptr;

    void bPostClick() override;

    // "Selecciona Imagen" once a file is chosen: the converted logo goes into LOGO. A file
    // that cannot be read is reported and the logo stays as it was. True when loaded.
    bool SeleccionaImagen(const QString& fichero);
    // "Elimina Imagen": the blank picture.
    void EliminaImagen();
    // What the municipality picker returned: taken when the province is not empty.
    void PonerMunicipio(const QString& provincia, const QString& municipio);
    // The CIF field validated while the row is being edited.
    void CifValidado();

protected:
    void DespuesDeCancelar() override;

private:
    void DibujarLogo();
    void ElegirImagen();
    void ElegirMunicipio();
};

// The company window, modal; the query is closed and the window freed afterwards.
void AbrirEmpresa();
