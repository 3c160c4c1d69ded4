#pragma once
// "Estado del registro": what the agency answered to a record it did not accept.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace TextosEstadoVerifactu {
inline constexpr const char* kCaption = "Estado del registro";
inline constexpr const char* kTitulo = "ESTADO DEL ENVÍO A AEAT";
inline constexpr const char* kPestana = "Resultado del envío ";
// Shown before an empty description when the saved answer holds the certificate phrase.
inline constexpr const char* kLineasCertificado[4] = {
    "Se ha producido un error al verificar el certificado presentado. Las causas mas probables de este error son:",
    "El certificado no ha sido firmado por una autoridad reconocida.",
    "El tipo de certificado no es válido para el servicio al que se quiere acceder.",
    "El certificado ha expirado."};
}

class TfrmEstadoVerifactu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEstadoVerifactu(QWidget* parent = nullptr);
    void Preparar(const QString& estado, const QString& codigo, const QString& descripcion, const QString& fichero);

    QTabWidget* pestanas = nullptr;
    QLineEdit* edEstado = nullptr;
    QLineEdit* edCodigo = nullptr;
    QPlainTextEdit* mmDescripcion = nullptr;
    QPushButton* btnCerrar = nullptr;
};
