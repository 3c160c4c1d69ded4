#pragma once
// The returned receipts of one bank return file, the bank charge to add to each one (and,
// optionally, to record as a paid expense of its community), and applying them once.
#include "ReglasDevoluciones.h"
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfrmDevoluciones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDevoluciones(QWidget* parent = nullptr);

    // Reads the file into the list; a malformed file is reported and leaves the list empty
    // and the apply button off. False then.
    bool Cargar(const QString& fichero);

    QTabWidget* pagina = nullptr;
    QPlainTextEdit* libro = nullptr;
    QLabel* lbAviso = nullptr;
    QLineEdit* edCon1 = nullptr;
    QLineEdit* edCuenta1 = nullptr;
    QPushButton* btnCuenta1 = nullptr;
    QLineEdit* edImp1 = nullptr;
    QCheckBox* chkGastos = nullptr;
    QDateEdit* edFechaAlta = nullptr;
    QLineEdit* Eddescripcion = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* btnAplica = nullptr;
    QPushButton* btnCerrar = nullptr;

    const ListaDevoluciones& Lista() const { return lista_; }
    void AplicarClick();
    GastosDevolucion Gastos() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void actualizarGastos();
    void buscarCuenta();
    ListaDevoluciones lista_;
};

// The entry: the window for one file, modal.
void CargarFicheroDevoluciones(const QString& fichero);
