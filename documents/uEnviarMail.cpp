/*
 * A frameless log window that deletes itself when closed: senders append one line per event
 * through linea, and terminar adds the closing line and shows the close button.
 */
#include "uEnviarMail.h"
#include "ReglasCorreo.h"
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEnviarMail::TfrmEnviarMail(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEnviarMail");
    setWindowTitle("Enviando mail");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QString::fromUtf8("Estado del envío"), this));
    memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    memo->setReadOnly(true);
    v->addWidget(memo);
    btnCerrar = new QPushButton("&Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    // Hidden until terminar, so the window cannot be closed from its button while the sending
    // runs.
    btnCerrar->hide();
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
    v->addWidget(btnCerrar);
    resize(520, 320);
    linea(QString::fromUtf8(TextosCorreo::kIniciando));
}

void TfrmEnviarMail::linea(const QString& texto) {
    memo->appendPlainText(texto);
    // The log stays live while the sending runs on this thread.
    QCoreApplication::processEvents();
}

void TfrmEnviarMail::terminar() {
    linea(QString::fromUtf8(TextosCorreo::kFinalizada));
    btnCerrar->show();
}

// Splits the text on newlines; the first entry is the kIniciando line written by the constructor.
QStringList TfrmEnviarMail::lineas() const { return memo->toPlainText().split('\n'); }
