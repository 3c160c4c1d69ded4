#pragma once
// "Generación remesa honorarios": one run of fee invoices of a billing date for the marked
// active communities, optionally grouped in a fee remittance. The last VAT and IRPF
// percentages typed are kept in honorarios.ini. Rules in ReglasHonorarios.
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
struct DatosGeneracion;

class TfrmAltaHonorarios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaHonorarios(QWidget* parent = nullptr);

    // The date, texts, remittance and marks typed; the percentages are read by Iniciar.
    DatosGeneracion Datos() const;
    // "Iniciar": the checks (the percentages, each a number from 0 to 100, last), the run with
    // the wait window, the list of communities another workstation's run held, then the window
    // closes. True when done.
    bool Iniciar();
    void Marcar(bool todas);

    QDateEdit* edFecha = nullptr;
    QLineEdit* edConcepto = nullptr;
    QLineEdit* edIva = nullptr;
    QLineEdit* edIrpf = nullptr;
    QCheckBox* chkRemesa = nullptr;
    QLineEdit* edRemesa = nullptr;
    QDateEdit* edEmision = nullptr;
    QDateEdit* edCargo = nullptr;
    QRadioButton* rbMarcar = nullptr;
    QRadioButton* rbDesmarcar = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel* modelo = nullptr;
    QPushButton* btnIniciar = nullptr;
    QPushButton* btnCerrar = nullptr;

private:
    void Remesa(bool activa);
};

// The entry routine: the modal window.
void AbrirGenerarHonorarios();
