#pragma once
// "Envio de documentos por mail": one message per owner with that owner's own document (a
// letter, a notice, the minutes) rendered from a template and attached after the body's
// pictures and before the extra files. The documents are rendered first, all together, in
// the window's own folder, which goes when the window closes (a copy handed to the desktop's
// mail program stays until the program ends).
#include "uMail.h"

class QLabel;
class EnvioCorreos;

class Tfrmuenviomailword : public TfrmComponerCorreo {
    Q_OBJECT
public:
    Tfrmuenviomailword(const QStringList& codigos, const QString& plantilla, const QString& tipo,
                       QWidget* parent = nullptr);

    QLabel* lbTotal = nullptr;      // "Total de correos a enviar: n"
    QLabel* lbEnviados = nullptr;   // "Correos enviados: n"
    int total_recibos = 0;

    void Enviar();

private:
    // One owner's message on the sending's road; a status line for an owner without an
    // address or without a document, who is skipped.
    bool enviarmail(EnvioCorreos& envio, int codigo, const QString& mail, const QString& documento,
                    const MensajeCorreo& base);
    QString cplantilla_;
    QString tipoinforme_;
    QList<int> xcodcliente_;
};

void AbrirEnvioMailWord(const QStringList& codigos, const QString& plantilla, const QString& tipo);
