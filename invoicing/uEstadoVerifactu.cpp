/*
 * Shows an agency answer in a read-only dialog. The constructor builds a bold title, one tab with
 * state, send code and description, and a close button that accepts the dialog. Preparar fills
 * those fields and can be called again on the same dialog.
 */
#include "uEstadoVerifactu.h"
#include "EnvioVerifactu.h"
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace T = TextosEstadoVerifactu;

TfrmEstadoVerifactu::TfrmEstadoVerifactu(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEstadoVerifactu");
    setWindowTitle(QString::fromUtf8(T::kCaption));
    setModal(true);
    auto* titulo = new QLabel(QString::fromUtf8(T::kTitulo), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    pestanas = new QTabWidget(this);
    auto* pagina = new QWidget;
    auto* forma = new QFormLayout(pagina);
    edEstado = new QLineEdit;
    edEstado->setReadOnly(true);
    edCodigo = new QLineEdit;
    edCodigo->setReadOnly(true);
    mmDescripcion = new QPlainTextEdit;
    mmDescripcion->setReadOnly(true);
    forma->addRow(QStringLiteral("Estado"), edEstado);
    forma->addRow(QString::fromUtf8("Código Envío"), edCodigo);
    forma->addRow(QString::fromUtf8("Descripción"), mmDescripcion);
    pestanas->addTab(pagina, QString::fromUtf8(T::kPestana));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(titulo);
    todo->addWidget(pestanas, 1);
    todo->addWidget(btnCerrar, 0, Qt::AlignRight);
    resize(620, 380);
}

void TfrmEstadoVerifactu::Preparar(const QString& estado, const QString& codigo, const QString& descripcion,
                                   const QString& fichero) {
    edEstado->setText(estado);
    edCodigo->setText(codigo);
    // Cleared first so that a second Preparar does not add to the text left by the first one.
    mmDescripcion->clear();
    // The certificate explanation is added only when the agency gave no description and the saved
    // answer file shows the certificate error. The description, even a blank one, is still
    // appended after those lines.
    if (descripcion.trimmed().isEmpty() && ErrorCertificadoEnRespuesta(fichero))
        for (const char* l : T::kLineasCertificado) mmDescripcion->appendPlainText(QString::fromUtf8(l));
    mmDescripcion->appendPlainText(descripcion);
}
