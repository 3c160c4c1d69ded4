#pragma once
// "Estado del registro en hacienda": the accepted records of one fee invoice, the QR code of
// the latest one, and its cancellation.
#include <QDialog>
#include <QImage>

class ModeloConsulta;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace TextosVerQR {
inline constexpr const char* kCaption = "Estado del registro en hacienda";
inline constexpr const char* kDesactivado = "Tiene el sistema verifactu desactivado , ¿Desea activarlo?";
inline constexpr const char* kNoPresentado = "El registro no está presentado en hacienda";
inline constexpr const char* kConfirmarAnular =
    "¿Está seguro que desea anular el envío de la factura mediante verifactu?";
}

// The QR symbol drawn as a bitmap: one pixel per module, a quiet zone of one module, on a
// white square scaled to the smaller side without smoothing.
class LienzoQR : public QWidget {
    Q_OBJECT
public:
    explicit LienzoQR(QWidget* parent = nullptr) : QWidget(parent) {}
    void setTexto(const QString& texto);
    const QImage& imagen() const { return imagen_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage imagen_;
};

class Tfrmverqr : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmverqr(int codfactura, QWidget* parent = nullptr);
    // "Anular envío".
    void Anular();

    QTabWidget* pestanas = nullptr;
    QLineEdit* edHuella = nullptr;
    LienzoQR* imgQR = nullptr;
    QTableView* gridMovimientos = nullptr;
    ModeloConsulta* qryMovimientos = nullptr;
    QPushButton* btnAnular = nullptr;
    QPushButton* btnCerrar = nullptr;
    QString codigoQR;          // the latest record's
    QString ultimoMovimiento;  // empty when there is none

private:
    void Cargar();
    int codfactura_;
};

// The record window of the invoice, modal.
void VerRegistroVerifactu(int codfactura);
