/*
 * Shows one invoice's records in the HUELLAS table, newest first, with the fingerprint and QR code
 * of the newest and a button to cancel it. The constructor builds the two tabs and calls Cargar,
 * which binds the invoice code, reopens the query and copies the first row's HUELLA, CODIGOQR and
 * MOVIMIENTO into the fields that the QR canvas and Anular use. Anular calls Cargar again after
 * cancelling, so those fields follow whatever row is newest then.
 */
#include "uverqr.h"
#include "Codigos.h"
#include "ErrorBD.h"
#include "ModeloConsulta.h"
#include "Verifactu.h"
#include "moduloDatos.h"
#include "uconfiguraverifactu.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace T = TextosVerQR;

// Rebuilds the bitmap from scratch each time: an empty text or an empty matrix leaves a null
// image, which paintEvent shows as a blank white square. Example: a 21-module symbol gives a 23×23
// image with modules at pixels 1..21 and a one-pixel white border.
void LienzoQR::setTexto(const QString& texto) {
    imagen_ = QImage();
    const MatrizQR m = texto.isEmpty() ? MatrizQR{} : CodificarQR(texto);
    if (!m.vacia()) {
        const int lado = m.ancho + 2;
        imagen_ = QImage(lado, lado, QImage::Format_Mono);
        imagen_.setColor(0, qRgb(255, 255, 255));
        imagen_.setColor(1, qRgb(0, 0, 0));
        // Index 0 is white, so fill(0) clears every pixel, the quiet zone included, before the
        // dark modules are set.
        imagen_.fill(0);
        for (int y = 0; y < m.ancho; ++y)
            for (int x = 0; x < m.ancho; ++x)
                if (m.oscuro(x, y)) imagen_.setPixel(x + 1, y + 1, 1);
    }
    update();
}

// Draws only the top-left square of the smaller side; fast scaling without smoothing keeps the
// module edges hard.
void LienzoQR::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int lado = std::min(width(), height());
    const QRect cuadro(0, 0, lado, lado);
    p.fillRect(cuadro, Qt::white);
    if (imagen_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(cuadro, imagen_.scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

Tfrmverqr::Tfrmverqr(int codfactura, QWidget* parent) : QDialog(parent), codfactura_(codfactura) {
    setObjectName("frmverqr");
    setWindowTitle(QString::fromUtf8(T::kCaption));
    setModal(true);
    pestanas = new QTabWidget(this);
    auto* info = new QWidget;
    auto* v = new QVBoxLayout(info);
    auto* f = new QFormLayout;
    edHuella = new QLineEdit;
    edHuella->setReadOnly(true);
    f->addRow(QStringLiteral("Huella"), edHuella);
    v->addLayout(f);
    imgQR = new LienzoQR;
    imgQR->setMinimumSize(240, 240);
    v->addWidget(imgQR, 1);
    pestanas->addTab(info, QString::fromUtf8("Información encontrada"));
    gridMovimientos = new QTableView;
    gridMovimientos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridMovimientos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridMovimientos->setStyleSheet(Tdm::EstiloRejillas());
    qryMovimientos = new ModeloConsulta(dm->datos, dm->transacion, this);
    // ID DESC puts the newest record in row 0, which Cargar treats as the current one.
    qryMovimientos->setSql("SELECT ID, FECHAENVIO, MOVIMIENTO, HUELLA, CODIGOQR FROM HUELLAS WHERE CODFACTURA = :C "
                           "ORDER BY ID DESC");
    qryMovimientos->setTitulo("FECHAENVIO", "Fecha Envio");
    qryMovimientos->setTitulo("MOVIMIENTO", "Movimiento");
    qryMovimientos->setTitulo("HUELLA", "Huella");
    gridMovimientos->setModel(qryMovimientos);
    pestanas->addTab(gridMovimientos, QStringLiteral("Movimientos"));
    // A double-click only switches back to the first tab; it does not change which record is shown
    // there.
    connect(gridMovimientos, &QTableView::doubleClicked, this, [this] { pestanas->setCurrentIndex(0); });

    btnAnular = new QPushButton(QString::fromUtf8("Anular envío"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"));
    connect(btnAnular, &QPushButton::clicked, this, &Tfrmverqr::Anular);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAnular);
    botones->addWidget(btnCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(pestanas, 1);
    todo->addLayout(botones);
    resize(640, 520);
    Cargar();
}

void Tfrmverqr::Cargar() {
    // Re-binds and reopens on every call; with no rows, the fingerprint, the QR text and the last
    // movement are all emptied, and the canvas goes blank.
    qryMovimientos->bind("C", codfactura_);
    qryMovimientos->abrir();
    // Only these three columns show in the grid; CODIGOQR is still read by name below.
    qryMovimientos->mostrarSolo({"FECHAENVIO", "MOVIMIENTO", "HUELLA"});
    const bool hay = qryMovimientos->rowCount() > 0;
    edHuella->setText(hay ? qryMovimientos->valor(0, "HUELLA").toString() : QString());
    codigoQR = hay ? qryMovimientos->valor(0, "CODIGOQR").toString() : QString();
    // Trimmed because Anular compares it exactly with "anulacion".
    ultimoMovimiento = hay ? qryMovimientos->valor(0, "MOVIMIENTO").toString().trimmed() : QString();
    imgQR->setTexto(codigoQR);
}

void Tfrmverqr::Anular() {
    try {
        // If the configuration does not load, this offers to open the settings and stops without
        // cancelling anything.
        if (!CargarConfigVerifactu()) {
            if (MostrarMensaje(QString::fromUtf8(T::kDesactivado), tmConfirmacion, bmSi | bmNo) == mrSi)
                AbrirConfiguracionVerifactu();
            return;
        }
        // Only an accepted record that is not a cancellation can be cancelled.
        if (ultimoMovimiento.isEmpty() || ultimoMovimiento == "anulacion") {
            MostrarMensaje(QString::fromUtf8(T::kNoPresentado), tmInformacion, bmOk);
            return;
        }
        if (MostrarMensaje(QString::fromUtf8(T::kConfirmarAnular), tmConfirmacion, bmSi | bmNo) != mrSi) return;
        // Disabled before the call and not re-enabled in this method, even when the call throws.
        btnAnular->setEnabled(false);
        AnularFacturaVerifactu(codfactura_, true);
        Cargar();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// Modal, on the stack; returns when the window is closed.
void VerRegistroVerifactu(int codfactura) {
    Tfrmverqr w(codfactura);
    w.exec();
}
