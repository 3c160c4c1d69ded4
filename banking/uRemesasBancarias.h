#pragma once
// The grouped bank remittances: the list with their receipts ("Pagos", "Borrar", "Imprimir",
// "Generar fichero"), the creation dialog and the presenter dialog of the grouped file.
#include "Mantenimiento2SQL.h"
#include "ReglasRemesasBancarias.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmRemesasBancarias : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TfrmRemesasBancarias(QWidget* parent = nullptr);
    void AbrirListas();
    int GrupoActual() const;
    void Pagos();
    void Imprimir();
    void GenerarFichero();
    QToolButton* btnGenerar = nullptr;
};

class TfrmAltaRemesaBancaria : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaRemesaBancaria(QWidget* parent = nullptr);
    QComboBox* cbSeparar = nullptr;
    QLabel* lbSeparar = nullptr;
    QDateEdit* edFechaCargo = nullptr;
    QDateEdit* edFechaEmision = nullptr;
    QLineEdit* edTexto = nullptr;
    QTableWidget* grRemesas = nullptr;   // column 0 "Seleccionado" is checkable
    QPushButton *btnMarcar = nullptr, *btnDesmarcar = nullptr, *btnGrabar = nullptr, *btnCerrar = nullptr;
    void CargarRemesas();
    void GrabarClick();

private:
    QVector<RemesaCandidata> candidatas_;
};

class TfrmPresentadorSepa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPresentadorSepa(QWidget* parent = nullptr);
    int codigo = 0;
    QLineEdit *edCif = nullptr, *edNombre = nullptr, *edSufijo = nullptr, *edConcepto = nullptr;
    QPushButton *btnAceptar = nullptr, *btnCancelar = nullptr;
    void AceptarClick();
};

void AbrirRemesasBancarias();
void AbrirAltaRemesaBancaria();
// In: group code, issue date. Out: the concept (trimmed) and whether it was accepted.
QString AbrirPresentadorSepa(int codigo, const QDate& fecha, bool& aceptado);
