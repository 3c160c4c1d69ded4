/*
 * Parses the owner codes, then Enviar checks the account, prepares the sending, looks up each
 * owner's address, renders all documents at once into the window's folder and hands a callback to
 * enviarEnSerie. The callback pairs owner i with the address and the document at index i, so the
 * list from DocumentosPropietarios is read in the order of xcodcliente_.
 */
#include "uEnvioMailWord.h"
#include "ReglasCartas.h"
#include "moduloDatos.h"
#include "uEnviarMail.h"
#include "umensajes.h"
#include "utiles.h"
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>

Tfrmuenviomailword::Tfrmuenviomailword(const QStringList& codigos, const QString& plantilla, const QString& tipo,
                                       QWidget* parent)
    : TfrmComponerCorreo(parent), cplantilla_(plantilla.trimmed()), tipoinforme_(tipo) {
    setObjectName("frmuenviomailword");
    setWindowTitle("Envio de documentos por mail");
    for (const QString& c : codigos) {
        bool ok = false;
        const int n = c.trimmed().toInt(&ok);
        // Codes that are not numbers are dropped without a message: "12, x, 7" gives two owners
        // and a total of 2.
        if (ok) xcodcliente_ << n;
    }
    total_recibos = int(xcodcliente_.size());
    lbTotal = new QLabel("Total de correos a enviar: " + QString::number(total_recibos), this);
    lbTotal->setObjectName("lbTotal");
    lbEnviados = new QLabel("Correos enviados: 0", this);
    lbEnviados->setObjectName("lbEnviados");
    formulario_->addRow(lbTotal);
    formulario_->addRow(lbEnviados);
    connect(btnEnviar, &QAction::triggered, this, &Tfrmuenviomailword::Enviar);
}

bool Tfrmuenviomailword::enviarmail(EnvioCorreos& envio, int codigo, const QString& mail, const QString& documento,
                                    const MensajeCorreo& base) {
    // This owner label is used only in the log lines.
    const QString quien = mail.isEmpty() ? QString("Propietario %1").arg(codigo) : mail;
    if (mail.isEmpty()) {
        if (envio_) envio_->linea(quien + QString::fromUtf8("=> sin dirección de correo"));
        return false;
    }
    if (documento.isEmpty()) {
        if (envio_) envio_->linea(quien + "=> sin documento");
        return false;
    }
    MensajeCorreo m = base;
    // The owner's document comes first, followed by the extra files from adjuntos().
    m.ficheros = QStringList{documento} + adjuntos();
    return envio.enviar(mail, m);
}

void Tfrmuenviomailword::Enviar() {
    if (!compruebaCuenta()) return;
    BorrarMailFiles();
    bool escritorio = false;
    CuentaMail cuenta;
    if (!prepararEnvio(escritorio, cuenta)) return;
    // The owners' addresses, by code.
    QHash<int, QString> mails;
    {
        // One query is rebound for each code; an owner with no row gets no entry, and mails.value
        // then returns an empty string, which is logged as an owner without an address.
        auto q = dm->NuevaConsulta("SELECT CODIGO, MAIL FROM CLIENTES WHERE CODIGO = :C");
        for (int c : xcodcliente_) {
            q->bind("C", c);
            if (q->abrirPrimera()) mails.insert(c, q->campo("MAIL").asString().trimmed());
            q->close();
        }
    }
    QStringList documentos;
    try {
        documentos = DocumentosPropietarios(cplantilla_, tipoinforme_, xcodcliente_, carpetaVentana());
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
        return;
    }
    enviarEnSerie(escritorio, cuenta, int(xcodcliente_.size()), lbEnviados,
                  [&](EnvioCorreos& envio, int i, const MensajeCorreo& base) {
                      // documentos.value(i) returns an empty string when the list is shorter than
                      // the owners, and that owner is logged as without a document.
                      enviarmail(envio, xcodcliente_[i], mails.value(xcodcliente_[i]), documentos.value(i), base);
                  });
}

void AbrirEnvioMailWord(const QStringList& codigos, const QString& plantilla, const QString& tipo) {
    auto* w = new Tfrmuenviomailword(codigos, plantilla, tipo);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Accounts and signature are loaded before exec; the window is freed when it closes.
    w->cargarCuentas();
    w->cargarFirma();
    w->setWindowState(Qt::WindowMaximized);
    w->exec();
}
