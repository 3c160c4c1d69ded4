#pragma once
// The receipts mailed by "Envío de recibos/facturas por mail": which receipts, in which order,
// and the layout each is rendered with.
//
// A receipt is mailed when its owner (CLIENTES by VOLUNTA.CODCLIENTE) has a MAIL holding "@";
// with "only not direct-debited" ticked, only when its BANCO is empty or null. The receipts
// go batch by batch (in the order the batches were given; a list of receipts by batch code),
// by owner name (APEYNOM), then by
// receipt code. One message per receipt, to every address of the owner's MAIL.
#include <QString>
#include <QStringList>
#include <QVector>

struct SeleccionRecibosMail {
    QStringList codigos;          // batch codes, or receipt codes with `muchos`
    bool muchos = false;
    int reciboUnico = 0;          // one receipt (EnviarReciboPorMail): by its code alone
    bool soloNoDomiciliados = false;
};

struct ReciboMail {
    int recibo = 0;
    int remesa = 0;
    QString apeynom;
    QString mail;
};

QVector<ReciboMail> RecibosAEnviar(const SeleccionRecibosMail& s);

// "Formato Recibos": the item's text, the layout given to the rendering and, for the
// settlement, its model.
struct FormatoReciboMail {
    const char* texto;
    const char* plantilla;
    int modelo;
};
const QVector<FormatoReciboMail>& FormatosReciboMail();
inline constexpr int kFormatoReciboPorDefecto = 4;    // "Recibo con bordes m2"
inline constexpr int kFormatoLiquidacion = 9;         // "Liquidación modalidad 1"

// The receipt's PDF in `carpeta` ("documento_" + code + ".pdf") with the layout: the
// settlement (ExportarLiquidacionPDF), the detailed copy (ExportarListadoDetalladoPDF) or a
// receipt layout (ExportarReciboPDF, which may ask about late interest). Returns the file.
// The rendering's errors go to the caller.
QString PdfReciboMail(const ReciboMail& r, int formato, const QString& carpeta);
