/*
 * Builds the mail window for receipts or settlements. The selection comes from the codes, the
 * muchos flag, a single receipt number and the not-domiciled box, all gathered by seleccion.
 * Contar and Enviar both pass that selection to RecibosAEnviar, so the count shown and the
 * messages sent follow the same selection. Each message carries its receipt rendered as a PDF in
 * the layout chosen in cbFormato, followed by the extra files.
 */
#include "uEnvioRecibos.h"
#include "uEnviarMail.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmEnvioRecibos::TfrmEnvioRecibos(const QStringList& codigos, bool muchos, int reciboUnico, bool soloLiquidaciones,
                                   QWidget* parent)
    : TfrmComponerCorreo(parent), codigos_(codigos), muchos_(muchos), reciboUnico_(reciboUnico) {
    setObjectName("frmEnvioRecibos");
    setWindowTitle(T("Envío de recibos/facturas por mail"));
    QFormLayout* f = formulario_;
    lbAdjuntos->setText(T("Más adjuntos"));
    cbFormato = new QComboBox(this);
    cbFormato->setObjectName("cbFormato");
    for (const FormatoReciboMail& x : FormatosReciboMail()) cbFormato->addItem(T(x.texto));
    // A settlement-only window starts on kFormatoLiquidacion; any other window starts on the
    // default receipt layout.
    cbFormato->setCurrentIndex(soloLiquidaciones ? kFormatoLiquidacion : kFormatoReciboPorDefecto);
    f->addRow("Formato Recibos", cbFormato);
    // Settlements only: the layout is the settlement's, and not offered.
    if (soloLiquidaciones) f->setRowVisible(cbFormato, false);
    chkNoDomiciliados = new QCheckBox(soloLiquidaciones ? T("Enviar por mail solo las liquidaciones no domiciliadas ")
                                                        : T("Enviar por mail solo los recibos no domiciliados"),
                                      this);
    chkNoDomiciliados->setObjectName("chkNoDomiciliados");
    // Shown only when no single receipt was given, that is when reciboUnico is 0 or less.
    chkNoDomiciliados->setVisible(reciboUnico <= 0);
    f->addRow(chkNoDomiciliados);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName("lbTotal");
    lbEnviados = new QLabel("Correos enviados: 0", this);
    lbEnviados->setObjectName("lbEnviados");
    f->addRow(lbTotal);
    f->addRow(lbEnviados);
    // Each toggle recounts through RecibosAEnviar, replacing the plain number of codes shown in
    // the muchos case.
    connect(chkNoDomiciliados, &QCheckBox::toggled, this, [this] { Contar(); });
    connect(btnEnviar, &QAction::triggered, this, &TfrmEnvioRecibos::Enviar);
    // Many receipts: their number until the box is ticked; otherwise the count.
    if (muchos_) lbTotal->setText("Total de correos a enviar: " + QString::number(codigos_.size()));
    else Contar();
}

SeleccionRecibosMail TfrmEnvioRecibos::seleccion() const {
    // The box is hidden for one receipt: it restricts nothing then.
    return SeleccionRecibosMail{codigos_, muchos_, reciboUnico_, reciboUnico_ <= 0 && chkNoDomiciliados->isChecked()};
}

void TfrmEnvioRecibos::Contar() {
    lbTotal->setText("Total de correos a enviar: " + QString::number(RecibosAEnviar(seleccion()).size()));
}

bool TfrmEnvioRecibos::enviarmail(EnvioCorreos& envio, const ReciboMail& r, const MensajeCorreo& base) {
    MensajeCorreo m = base;
    try {
        // When a PDF fails, the error is logged against the address and that receipt is skipped;
        // the rest go on.
        m.ficheros = QStringList{PdfReciboMail(r, cbFormato->currentIndex(), carpetaVentana())} + adjuntos();
    } catch (const std::exception& e) {
        if (envio_) envio_->linea(r.mail + "=> " + QString::fromUtf8(e.what()));
        return false;
    }
    return envio.enviar(r.mail, m);
}

void TfrmEnvioRecibos::Enviar() {
    if (!compruebaCuenta()) return;
    BorrarMailFiles();
    bool escritorio = false;
    CuentaMail cuenta;
    if (!prepararEnvio(escritorio, cuenta)) return;
    // The receipts are selected again at send time, not taken from the last count.
    const QVector<ReciboMail> recibos = RecibosAEnviar(seleccion());
    enviarEnSerie(escritorio, cuenta, int(recibos.size()), lbEnviados,
                  [&](EnvioCorreos& envio, int i, const MensajeCorreo& base) { enviarmail(envio, recibos[i], base); });
}

namespace {
void abrir(TfrmEnvioRecibos* w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->cargarCuentas();
    w->cargarFirma();
    w->exec();
}
}  // namespace

void EnviarRemesaPorMail(const QStringList& codigos, bool soloLiquidaciones, int muchos) {
    // muchos arrives as an int, and only 1 turns on the many-receipts mode; 0 means no single
    // receipt.
    abrir(new TfrmEnvioRecibos(codigos, muchos == 1, 0, soloLiquidaciones));
}

void EnviarReciboPorMail(const QStringList& remesas, int recibo, bool soloLiquidaciones) {
    // The remittance list stands as the codes, and the receipt number is the single receipt.
    abrir(new TfrmEnvioRecibos(remesas, false, recibo, soloLiquidaciones));
}
