#pragma once
// "Modalidad domiciliados SEPA": the presenter of a community's SEPA file and the concept of
// its remittance information; and "Modifica la Fecha", a batch's charge date.
#include <QDate>
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QPushButton;

class TfrmModSepa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModSepa(QWidget* parent = nullptr);
    int comunidad = 0;
    QString banco, sucursal;   // written back as they were read
    QLineEdit *edCif, *edNombre, *edSufijo, *edConcepto;
    QPushButton *btnAceptar, *btnCancelar;
    void Cargar(int codigo, const QDate& fecha);
    void AceptarClick();
};

// In: community code, date. Out: the concept (trimmed) and whether it was accepted.
QString AbrirModSepa(int comunidad, const QDate& fecha, bool& aceptado);

class TfrmModificaFechas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModificaFechas(QWidget* parent = nullptr);
    int remesa = 0;
    CampoFecha* edFechaCargo;
    QPushButton *btnAceptar, *btnCancelar;
    void AceptarClick();
};

// In: batch code, issue date (unused), charge date. Writes the new charge date of the batch
// and its receipts when accepted.
void ModificarFechaCargo(int remesa, const QDate& emision, const QDate& cargo);
