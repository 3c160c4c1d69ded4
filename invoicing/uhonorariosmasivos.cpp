/*
 * Collects the description, account, supplier and dates for booking the invoices of a fee
 * remittance as expenses, and hands them to AplicarRemesaHonorarios. Lookup buttons fill the
 * description, the account and the supplier list. An event filter limits what can be typed in the
 * account and checks it when the field is left. Grabar reads the form through Datos and lets
 * EjecutarConEsperaHonorarios run the checks and the count question, then the booking with
 * progress. The dialog closes only when that finished.
 */
#include "uhonorariosmasivos.h"
#include "CampoFecha.h"
#include "ReglasHonorarios.h"
#include "moduloDatos.h"
#include "uCuentaContable.h"
#include "uProveedores.h"
#include "uTipoOperacion.h"
#include "umensajes.h"
#include "VentanasHonorarios.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TextosHonorarios;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// An invalid date, such as one the remittance lacks, shows today instead.
QDateEdit* editFecha(QWidget* parent, const QDate& fecha) {
    auto* e = new CampoFecha(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat("dd/MM/yyyy");
    e->setDate(fecha.isValid() ? fecha : QDate::currentDate());
    return e;
}

}  // namespace

Tfrmhonorariosmasivos::Tfrmhonorariosmasivos(int remesa, const QDate& fechaCargo, const QDate& fechaEmision,
                                             QWidget* parent)
    : QDialog(parent), remesa_(remesa) {
    setObjectName("frmhonorariosmasivos");
    setWindowTitle(T(kTituloGastos));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;

    auto* filaDesc = new QHBoxLayout;
    edDescripcion = new QLineEdit(this);
    btnTipo = new QToolButton(this);
    btnTipo->setText("...");
    btnTipo->setToolTip(T("Tipo de documento"));
    filaDesc->addWidget(edDescripcion, 1);
    filaDesc->addWidget(btnTipo);
    f->addRow(T("Descripción"), filaDesc);

    auto* filaCuenta = new QHBoxLayout;
    edCuenta = new QLineEdit(this);
    edCuenta->setMaxLength(7);
    // The filter below handles F2 and the typed keys of this field.
    edCuenta->installEventFilter(this);
    btnCuenta = new QToolButton(this);
    btnCuenta->setText("...");
    filaCuenta->addWidget(edCuenta, 1);
    filaCuenta->addWidget(btnCuenta);
    f->addRow(T("Cuenta contable"), filaCuenta);

    auto* filaProv = new QHBoxLayout;
    cbProveedor = new QComboBox(this);
    cbProveedor->setEditable(true);
    btnProveedores = new QToolButton(this);
    btnProveedores->setText("...");
    btnProveedores->setToolTip(T("Fichero de proveedores"));
    filaProv->addWidget(cbProveedor, 1);
    filaProv->addWidget(btnProveedores);
    f->addRow(T("Proveedor"), filaProv);

    edFechaAlta = editFecha(this, fechaEmision);
    f->addRow(T("Fecha factura"), edFechaAlta);
    chkPago = new QCheckBox(T("Aplicar automáticamente el pago a las facturas"), this);
    chkPago->setChecked(true);
    f->addRow(chkPago);
    edFechaPago = editFecha(this, fechaCargo);
    f->addRow(T("Fecha de pago"), edFechaPago);
    // The payment date is enabled only while the payment box is checked; Datos drops it when
    // unchecked.
    connect(chkPago, &QCheckBox::toggled, edFechaPago, &QWidget::setEnabled);
    raiz->addLayout(f);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnGrabar = new QPushButton(T("Grabar"), this);
    btnCerrar = new QPushButton(T("&Cerrar"), this);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnCerrar);
    raiz->addLayout(botones);

    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCuenta, &QToolButton::clicked, this, [this] {
        QString c = edCuenta->text();
        BuscarCuentaContable(c);
        // An empty lookup result keeps the typed text; a chosen account is cut to 7 characters,
        // the field's maximum.
        if (!c.isEmpty()) edCuenta->setText(c.left(7));
    });
    connect(btnTipo, &QToolButton::clicked, this, [this] {
        QString d;
        BuscarTipoOperacion(d);
        // A trailing space is added so the user can go on typing after the chosen text.
        if (!d.isEmpty()) edDescripcion->setText(d + " ");
    });
    connect(btnProveedores, &QToolButton::clicked, this, [this] {
        ::AbrirProveedores();
        // The list is reread after the suppliers window so suppliers added there appear.
        LeerProveedores();
    });
    LeerProveedores();
    // The dialog starts with no supplier chosen or typed.
    cbProveedor->setCurrentIndex(-1);
    cbProveedor->setEditText({});
}

void Tfrmhonorariosmasivos::LeerProveedores() {
    // The typed text is saved first, because clear() also empties an editable combo's text.
    const QString actual = cbProveedor->currentText();
    cbProveedor->clear();
    Consulta q(dm->datos, dm->transacion, "SELECT EMPRESA FROM PROVEEDORES ORDER BY EMPRESA");
    q.open();
    while (q.next()) cbProveedor->addItem(q.campo(0).asString().trimmed());
    q.close();
    cbProveedor->setEditText(actual);
}

bool Tfrmhonorariosmasivos::eventFilter(QObject* o, QEvent* e) {
    if (o == edCuenta) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // F2 acts as the account lookup button, and the key is consumed.
            if (k->key() == Qt::Key_F2) {
                btnCuenta->click();
                return true;
            }
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint()) {
                const QChar c = t[0];
                // Digits, dot and slash pass through to the field unchanged.
                if (c.isDigit() || c == '.' || c == '/') return false;
                // Any other key acts as a backspace.
                edCuenta->backspace();
                // The key is consumed so it is never inserted.
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // FocusOut is checked, then the event still goes on to the base filter.
            ComprobarCuenta();
        }
    }
    return QDialog::eventFilter(o, e);
}

bool Tfrmhonorariosmasivos::ComprobarCuenta() {
    const QString c = edCuenta->text().trimmed();
    // An empty account is accepted without a query.
    if (c.isEmpty()) return true;
    Consulta q(dm->datos, dm->transacion, "SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
    q.bind("C", c);
    // The account exists when the query returns any row.
    if (q.abrirPrimera()) return true;
    MostrarMensaje(T(kCuentaNoExiste), tmError, bmOk);
    edCuenta->clear();
    return false;
}

DatosAplicacion Tfrmhonorariosmasivos::Datos() const {
    DatosAplicacion d;
    d.remesa = remesa_;
    d.descripcion = edDescripcion->text();
    d.cuenta = edCuenta->text();
    d.proveedor = cbProveedor->currentText();
    d.fechaAlta = edFechaAlta->date();
    d.pagar = chkPago->isChecked();
    // With no payment, the date sent is null.
    d.fechaPago = d.pagar ? edFechaPago->date() : QDate();
    return d;
}

bool Tfrmhonorariosmasivos::Grabar() {
    const DatosAplicacion d = Datos();
    const bool hecho = EjecutarConEsperaHonorarios(
        [&] {
            // The first step checks the data and asks with the count FacturasAplicables finds,
            // e.g. 12 gives ¿Desea generar 12 facturas?; it returns true only on Sí.
            ComprobarAplicacion(d);
            const int n = int(FacturasAplicables(remesa_).size());
            return MostrarMensaje(QString(T("¿Desea generar %1 facturas? ")).arg(n), tmConfirmacion, bmSi | bmNo) ==
                   mrSi;
        },
        [&](const AvanceHonorarios& avance) { AplicarRemesaHonorarios(d, *dm, avance); });
    // When not done, the dialog stays open with the data typed.
    if (!hecho) return false;
    MostrarMensaje(T(kHecho), tmInformacion, bmOk);
    accept();
    return true;
}

void AbrirGastosHonorariosRemesa(int remesa, const QDate& fechaCargo, const QDate& fechaEmision) {
    // Modal, parented to the active window, and returns when closed.
    Tfrmhonorariosmasivos w(remesa, fechaCargo, fechaEmision, QApplication::activeWindow());
    w.exec();
}
