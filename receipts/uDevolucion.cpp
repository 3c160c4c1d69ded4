/*
 * Builds the receipt-return dialog and turns its fields into a DatosDevolucion for ReglasCobros to
 * check and record. PedirDevolucion puts the receipt, community, bank account and issue date on
 * the form and then runs it modally. Aceptar gathers the widgets, calls ValidarDevolucion and then
 * GrabarGastosDevolucion, and closes only after both succeed. An ErrorCobro keeps the dialog open
 * and moves focus to the field it names. The expense fields are cleared and enabled together by
 * CambiarGasto, which the "Automatizar gasto" check box drives.
 */
#include "uDevolucion.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasCobros.h"
#include "moduloDatos.h"
#include "uDarCobro.h"
#include "uEntregasAutomaticas.h"
#include "uTipoOperacion.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDevolucion::TfrmDevolucion(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(TextosCobros::kTituloDevolucion));
    setModal(true);
    edtFecha = new CampoFecha(this);
    edtMotivo = new QLineEdit(this);
    edtMotivo->setMaxLength(45);
    edtCuenta = new QLineEdit(this);
    edtCuenta->setMaxLength(7);
    btnCuenta = new QPushButton("...", this);
    edtImporte = new QLineEdit(this);
    chkGasto = new QCheckBox("Grabar el gasto tambien en la comunidad", this);
    edtDescripcion = new QLineEdit(this);
    edtDescripcion->setMaxLength(40);
    auto* btnDocumento = new QPushButton("Alta de documento predefinido", this);
    edtFactura = new QLineEdit(this);
    edtFechaAlta = new CampoFecha(this);
    cmbPropiedad = new QComboBox(this);
    btnAceptar = new QPushButton("&Aceptar", this);
    btnCancelar = new QPushButton("&Cancelar", this);
    auto* f = new QFormLayout;
    f->addRow(QString::fromUtf8("Fecha de la Devolución"), edtFecha);
    f->addRow(QString::fromUtf8("Motivo de la devolución"), edtMotivo);
    auto* v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addWidget(new QLabel(QString::fromUtf8("Puede incluir un gasto de devolución, que se sumará al importe del recibo"), this));
    auto* g = new QFormLayout;
    auto* concepto = new QLineEdit(TextosCobros::kConceptoDevolucion, this);
    concepto->setReadOnly(true);
    g->addRow("Concepto:", concepto);
    auto* fila = new QHBoxLayout;
    fila->addWidget(edtCuenta);
    fila->addWidget(btnCuenta);
    g->addRow("Cuenta Contable", fila);
    g->addRow("Importe", edtImporte);
    g->addRow("Automatizar gasto", chkGasto);
    auto* doc = new QHBoxLayout;
    doc->addWidget(edtDescripcion);
    doc->addWidget(btnDocumento);
    g->addRow("Documento", doc);
    g->addRow("Factura", edtFactura);
    g->addRow("Fecha Alta", edtFechaAlta);
    auto* grupo = new QGroupBox("Repercutir este gasto a una determinada propiedad", this);
    auto* gp = new QFormLayout(grupo);
    gp->addRow("Propiedad", cmbPropiedad);
    v->addLayout(g);
    v->addWidget(grupo);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnAceptar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    // EnlazarCuentaContable wires the ledger account field to its picker button; the event filters
    // installed next then restrict what is typed in the amount and the account.
    EnlazarCuentaContable(edtCuenta, btnCuenta);
    edtImporte->installEventFilter(this);
    edtCuenta->installEventFilter(this);
    // Called before the toggled connection is made, so the form opens with the expense fields
    // empty and disabled.
    CambiarGasto(false);
    connect(chkGasto, &QCheckBox::toggled, this, &TfrmDevolucion::CambiarGasto);
    // While the expense is to be recorded, its registration date follows the return date; with the
    // box off, a date change is ignored.
    connect(edtFecha, &QDateEdit::dateChanged, this, [this] {
        if (chkGasto->isChecked()) edtFechaAlta->setFecha(edtFecha->fecha());
    });
    // The chosen operation text is copied into the description only when the expense is on, since
    // the description is disabled otherwise; focus and the caret then go to the end of the field.
    connect(btnDocumento, &QPushButton::clicked, this, [this] {
        QString d;
        BuscarTipoOperacion(d);
        if (chkGasto->isChecked()) edtDescripcion->setText(d.trimmed());
        edtDescripcion->setFocus();
        edtDescripcion->end(false);
    });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmDevolucion::Aceptar);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        lAcepta = false;
        reject();
    });
}

bool TfrmDevolucion::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The point is swapped for a comma only when the company's country is Spain; elsewhere it
        // is typed as is.
        if (o == edtImporte && k->text() == "." && RegionEmpresa.Pais == QString::fromUtf8("España")) {
            edtImporte->insert(",");
            return true;
        }
        // Only digits, "." and "/" in the ledger account: any other character deletes the one
        // before the caret.
        if (o == edtCuenta && !k->text().isEmpty() && k->text()[0].isPrint() && !k->text()[0].isDigit() &&
            k->text() != "." && k->text() != "/") {
            edtCuenta->backspace();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Every call clears the description, invoice, registration date and property list, so switching
// the box off and on again starts the expense empty.
void TfrmDevolucion::CambiarGasto(bool activo) {
    cmbPropiedad->clear();
    edtDescripcion->clear();
    edtFactura->clear();
    edtFechaAlta->vaciar();
    if (activo) {
        // Only properties tied to this receipt through ATRIVAR_R and belonging to this community
        // are offered; DISTINCT lists a property once even when it has several rows there.
        auto q = dm->NuevaConsulta("SELECT DISTINCT I.CODIGO, I.DEPARTAMENTO FROM INMUEBLES I JOIN ATRIVAR_R R "
                                   "ON R.CODINMUEBLE = I.CODIGO WHERE R.CODRECAUDACION = :R AND I.CODCOMUNIDAD = :C "
                                   "ORDER BY I.DEPARTAMENTO");
        q->bind("R", cCodrecaudacion).bind("C", cCodcomunidad);
        q->open();
        while (q->next()) cmbPropiedad->addItem(q->campo(1).asString(), q->campo(0).asInt());
        // The last property in department order is preselected; with no rows, count() - 1 is -1
        // and nothing is selected.
        cmbPropiedad->setCurrentIndex(cmbPropiedad->count() - 1);
        edtFechaAlta->setFecha(QDate::currentDate());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{edtDescripcion, edtFactura, edtFechaAlta, cmbPropiedad})
        w->setEnabled(activo);
}

// Nothing is written unless ValidarDevolucion passes the data built here from the widgets.
void TfrmDevolucion::Aceptar() {
    DatosDevolucion d;
    d.recibo = cCodrecaudacion;
    d.comunidad = cCodcomunidad;
    d.cuentaCobro = cCodcuentacobro;
    d.fechaEmision = fechaemision;
    // An invalid or blank return date goes as an empty text, and the rules decide about it.
    d.fechaTexto = edtFecha->fecha().isValid() ? FormatoRegion::fecha(edtFecha->fecha()) : QString();
    d.motivo = edtMotivo->text();
    d.cuentaContable = edtCuenta->text();
    // An empty amount is no costs; any other text must read as an amount.
    const std::optional<Money> importe = FormatoRegion::leerImporte(edtImporte->text());
    // importeLeido is false only for non-empty text that fails to parse: "abc" gives false, ""
    // gives true with a zero amount, and a readable amount gives true with that amount.
    d.importeLeido = importe.has_value() || edtImporte->text().trimmed().isEmpty();
    d.importe = importe.value_or(Money());
    d.grabarGasto = chkGasto->isChecked();
    d.descripcion = edtDescripcion->text();
    d.factura = edtFactura->text();
    d.fechaAlta = edtFechaAlta->fecha();
    d.propiedad = cmbPropiedad->currentData().toInt();
    try {
        ValidarDevolucion(d);
        // The callback gets the code of the recorded expense and asks whether to pay it now; No
        // returns false, and Yes hands it to DarPagoGasto on the receipt's bank account.
        GastoGrabado = GrabarGastosDevolucion(d, [this](int gasto) {
            if (MostrarMensaje(TextosCobros::kPagarGasto, tmConfirmacion, bmSi | bmNo) != mrSi) return false;
            return DarPagoGasto(cCodcomunidad, cCodcuentacobro, gasto, Money());
        });
        // lAcepta is set only after both calls succeed, so PedirDevolucion reports acceptance only
        // for a recorded return.
        lAcepta = true;
        accept();
    } catch (const ErrorCobro& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        // An account that does not exist is cleared before focus returns to it, so the user types
        // it again.
        if (e.foco() == FocoCobro::Cuenta && e.texto() == QString::fromUtf8(TextosCobros::kCuentaNoExiste))
            edtCuenta->clear();
        if (e.foco() == FocoCobro::Fecha) edtFecha->setFocus();
        else if (e.foco() == FocoCobro::Cuenta) edtCuenta->setFocus();
        else if (e.foco() == FocoCobro::Importe) edtImporte->setFocus();
        else if (e.foco() == FocoCobro::Descripcion) edtDescripcion->setFocus();
        else if (e.foco() == FocoCobro::FechaAlta) edtFechaAlta->setFocus();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// The codes and issue date must be set before exec, because CambiarGasto and Aceptar read them
// while the dialog runs.
ResultadoDevolucion PedirDevolucion(int recibo, int comunidad, int cuentaCobro, const QDate& fechaEmision) {
    TfrmDevolucion f;
    f.cCodrecaudacion = recibo;
    f.cCodcomunidad = comunidad;
    f.cCodcuentacobro = cuentaCobro;
    f.fechaemision = fechaEmision;
    f.edtFecha->setFecha(QDate::currentDate());
    f.edtFecha->setFocus();
    f.exec();
    ResultadoDevolucion r;
    r.aceptado = f.lAcepta;
    // The date and reason are returned only on acceptance; otherwise they keep their defaults.
    if (r.aceptado) {
        r.fecha = f.edtFecha->fecha();
        r.motivo = f.edtMotivo->text();
    }
    return r;
}
