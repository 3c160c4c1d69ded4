#pragma once
// "Fichero de contactos": the office's address book, a record page and the list of contacts.
#include "HijoM.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TfrmContactos : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmContactos(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;   // "Contacto"
    QWidget* tsLista = nullptr;   // "Tabla de contactos"
    QLineEdit* edNombre = nullptr;
    QLineEdit* edDomicilio = nullptr;
    QLineEdit* edPoblacion = nullptr;
    QLineEdit* edCodPostal = nullptr;
    QLineEdit* edProvincia = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFax = nullptr;
    QLineEdit* edMovil = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edWww = nullptr;
    QPlainTextEdit* mmObservaciones = nullptr;
    QPushButton* btnMunicipio = nullptr;
    QPushButton* btnCorreo = nullptr;   // "Envia un correo electrónico"
    QTableView* cxGrid1 = nullptr;

    void bInsertClick() override;
    void Buscar();
    void Imprimir();
    void ElegirMunicipio();
    void EnviarCorreo();

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;

private:
    void habilitarLista(bool si);
};

// Modal, on every contact; freed on close.
void AbrirContactosVentana();
