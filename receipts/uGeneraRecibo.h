#pragma once
// "Genera un Recibo para el inmueble": one extra receipt for one property, with up to four free
// concepts each on a ledger account, in a batch of its own.
#include "CampoFecha.h"
#include "Money.h"
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <stdexcept>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace TextosReciboSuelto {
inline constexpr const char* kTitulo = "Genera un Recibo para el inmueble";
inline constexpr const char* kSinTexto = "Debe indicar el texto de la remesa";
inline constexpr const char* kSinFecha = "Debe introducir la fecha del recibo";
inline constexpr const char* kSinImporte = "El recibo debe tener importe";
inline constexpr const char* kCerrada =
    "La fecha de emision es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kGenerado = "El recibo se ha generado correctamente";
inline constexpr const char* kCompensar =
    "Este propietario dispone de entregas a cuenta, ¿desea compensar el importe del recibo con las entregas?";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kError = "Ha ocurrido el siguente error: ";
}

struct ConceptoSuelto {
    QString texto;
    QString cuenta;
    Money importe;
};

struct DatosReciboSuelto {
    int comunidad = 0;
    int inmueble = 0;
    QString nombreCliente;     // the batch's text
    QString textoRemesa;       // the batch's alternative text
    QDate fecha;
    std::array<ConceptoSuelto, 4> conceptos;
    Money total() const;
};

class ErrorReciboSuelto : public std::runtime_error {
public:
    explicit ErrorReciboSuelto(const QString& t) : std::runtime_error(t.toStdString()), texto(t) {}
    QString texto;
};

// The checks of "&Aceptar" in their order; throws ErrorReciboSuelto.
void ValidarReciboSuelto(const DatosReciboSuelto& d);
// Who the receipt goes to: the tenant when the property bills its tenant, else the owner.
QString DestinatarioReciboSuelto(int inmueble);
// Writes the batch, the receipt and its lines, which adds the receipt to the community's pending
// balance (its CUENTAS_COMUNIDAD row created when missing), and recomputes the batch, as one unit with one
// commit. Returns the receipt's code. Nothing stays when it fails.
int GrabarReciboSuelto(const DatosReciboSuelto& d);
// Offers the owner's balance on account against the receipt (the right to give payments
// first); true when it was applied. While another workstation holds the receipt or those
// payments on account, nothing is applied: the frame's lock message, and false.
bool CompensarConEntregas(int cliente, int recibo, int cuentaCobro, const Money& total);

class TfrmGeneraRecibo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGeneraRecibo(QWidget* parent = nullptr);
    QString cCodcomunidad;
    int CodInmueble = 0;
    QString NombreCliente;
    QTabWidget* pcDatos = nullptr;   // one page, "Datos del recibo"
    CampoFecha* edFecha = nullptr;
    QLineEdit* edTexto = nullptr;
    std::array<QLineEdit*, 4> edConcepto{}, edCuenta{}, edImporte{};
    QLabel* lbTotal = nullptr;
    QPushButton *btnAceptar = nullptr, *btnCancelar = nullptr;
    DatosReciboSuelto Datos() const;
    void AceptarClick();
    int reciboGenerado = 0;

private:
    void controles();
};

// In: community, property, owner's name. Modal.
void AbrirGeneraRecibo(int comunidad, int inmueble, const QString& nombreCliente);
