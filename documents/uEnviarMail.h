#pragma once
// "Enviando mail": the log of one sending, a line per message; "&Cerrar" shows at the end.
// It does not block the window that sends.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmEnviarMail : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnviarMail(QWidget* parent = nullptr);
    QPlainTextEdit* memo = nullptr;
    QPushButton* btnCerrar = nullptr;
    void linea(const QString& texto);
    // The last line and the close button.
    void terminar();
    QStringList lineas() const;
};
