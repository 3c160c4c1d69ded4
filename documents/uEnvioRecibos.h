#pragma once
// "Envío de recibos/facturas por mail": one message per receipt to its owner, the receipt
// rendered as a PDF and attached after the body's pictures and before the extra files. The
// PDFs are made in the window's own folder, which goes when the window closes (a copy handed
// to the desktop's mail program stays until the program ends).
#include "ReglasEnvioRecibos.h"
#include "uMail.h"

class QCheckBox;
class QLabel;

class TfrmEnvioRecibos : public TfrmComponerCorreo {
    Q_OBJECT
public:
    TfrmEnvioRecibos(const QStringList& codigos, bool muchos, int reciboUnico, bool soloLiquidaciones,
                     QWidget* parent = nullptr);

    QComboBox* cbFormato = nullptr;          // "Formato Recibos"
    QCheckBox* chkNoDomiciliados = nullptr;
    QLabel* lbTotal = nullptr;               // "Total de correos a enviar: n"
    QLabel* lbEnviados = nullptr;            // "Correos enviados: n"

    SeleccionRecibosMail seleccion() const;
    void Contar();
    void Enviar();

private:
    // One receipt's message on the sending's road.
    bool enviarmail(EnvioCorreos& envio, const ReciboMail& r, const MensajeCorreo& base);
    QStringList codigos_;
    bool muchos_;
    int reciboUnico_;
};

void EnviarRemesaPorMail(const QStringList& codigos, bool soloLiquidaciones, int muchos);
void EnviarReciboPorMail(const QStringList& remesas, int recibo, bool soloLiquidaciones);
