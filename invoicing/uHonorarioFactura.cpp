/*
 * Edits one fee invoice and its lines in a modal dialog. Refrescar reads the invoice into datos_
 * and its lines into lineas_, and mostrar copies them into the widgets with cargando_ set so the
 * date signals do not count as user edits. Typing calls cambio, which sets editando_ and shows
 * save and cancel. The invoice save and each line save or delete first ask Bloqueada, which reads
 * the stored register state again. Line changes go straight to the database, and releerLineas
 * reloads only the total and the lines, so header edits still being typed stay on screen.
 */
#include "uHonorarioFactura.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "InformesHonorarios.h"
#include "Permisos.h"
#include "VentanasContabilidad.h"
#include "Verifactu.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "ulistadodiscohonorarios.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TextosFacturaHonorario;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// A field whose text does not parse as an amount reads as Money(), so an empty base or percentage
// is used as Money() in the calculations and in the saved line.
Money importe(const QLineEdit* ed) { return FormatoRegion::leerImporte(ed->text()).value_or(Money()); }
QString texto(const Money& m) { return FormatoRegion::importe(m); }

}  // namespace

// Refrescar runs at the end of construction, so the invoice is read from the database while the
// window is being built; AbrirFacturaHonorario builds it inside ProtegerAccion for that reason.
TfrmHonorarioFactura::TfrmHonorarioFactura(int codfactura, QWidget* parent) : QDialog(parent), codigo_(codfactura) {
    setObjectName("frmHonorarioFactura");
    setWindowTitle(T(kTitulo));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edFecha = new CampoFecha(this);
    f->addRow(T("Fecha Facturación"), edFecha);
    edNumero = new QLineEdit(this);
    edNumero->setMaxLength(5);
    // At most five digits and nothing else; the editingFinished handler below then normalizes what
    // was typed.
    edNumero->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edNumero));
    f->addRow(T("Número"), edNumero);
    edDescripcion = new QLineEdit(this);
    edDescripcion->setMaxLength(100);
    f->addRow(T("Descripción"), edDescripcion);
    lbImporte = new QLabel(this);
    f->addRow(T("Total Importe"), lbImporte);
    auto* comu = new QHBoxLayout;
    edComunidad = new QLineEdit(this);
    edComunidad->setReadOnly(true);
    btnComunidad = new QToolButton(this);
    btnComunidad->setText("...");
    lbComunidad = new QLabel(this);
    comu->addWidget(edComunidad);
    comu->addWidget(btnComunidad);
    comu->addWidget(lbComunidad, 1);
    f->addRow(T("Comunidad"), comu);
    edEmision = new CampoFecha(this);
    f->addRow(T("Fecha Emisión"), edEmision);
    edRemesa = new QLineEdit(this);
    edRemesa->setReadOnly(true);
    f->addRow(T("Remesa Bancaria"), edRemesa);
    raiz->addLayout(f);

    // Six columns, in the order mostrarLineas fills them. The grid is read only: lines are changed
    // through the fields below it.
    grLineas = new QTableWidget(0, 6, this);
    grLineas->setHorizontalHeaderLabels({"Concepto", "Base", "% Iva", "%Irpf", "Iva", "Irpf"});
    grLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grLineas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grLineas->setSelectionMode(QAbstractItemView::SingleSelection);
    grLineas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grLineas->verticalHeader()->hide();
    raiz->addWidget(grLineas, 1);

    auto* lf = new QHBoxLayout;
    edConcepto = new QLineEdit(this);
    edConcepto->setMaxLength(100);
    edBase = new QLineEdit(this);
    edIva = new QLineEdit(this);
    edIrpf = new QLineEdit(this);
    for (QLineEdit* e : {edBase, edIva, edIrpf}) EntradaNumerica(e);
    lbIva = new QLabel(this);
    lbIrpf = new QLabel(this);
    lf->addWidget(new QLabel("Concepto", this));
    lf->addWidget(edConcepto, 3);
    lf->addWidget(new QLabel("Base", this));
    lf->addWidget(edBase, 1);
    lf->addWidget(new QLabel("% Iva", this));
    lf->addWidget(edIva, 1);
    lf->addWidget(lbIva);
    lf->addWidget(new QLabel("%Irpf", this));
    lf->addWidget(edIrpf, 1);
    lf->addWidget(lbIrpf);
    raiz->addLayout(lf);
    auto* nav = new QHBoxLayout;
    btnLineaNueva = new QPushButton("Insertar", this);
    btnLineaBorrar = new QPushButton("Borrar", this);
    btnLineaGrabar = new QPushButton("Grabar concepto", this);
    btnLineaCancelar = new QPushButton("Cancelar concepto", this);
    // Auto-default is turned off so that pressing Enter in a field presses none of these buttons.
    for (QPushButton* b : {btnLineaNueva, btnLineaBorrar, btnLineaGrabar, btnLineaCancelar}) {
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch();
    raiz->addLayout(nav);

    auto* barra = new QHBoxLayout;
    btnImprimir = new QPushButton(T("&Imprimir Factura"), this);
    btnGrabar = new QPushButton("Grabar", this);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* b : {btnImprimir, btnGrabar, btnCancelar, btnCerrar}) b->setAutoDefault(false);
    barra->addWidget(btnImprimir);
    barra->addStretch();
    barra->addWidget(btnGrabar);
    barra->addWidget(btnCancelar);
    barra->addWidget(btnCerrar);
    raiz->addLayout(barra);

    connect(btnComunidad, &QToolButton::clicked, this, &TfrmHonorarioFactura::ElegirComunidad);
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmHonorarioFactura::Grabar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmHonorarioFactura::Cancelar);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmHonorarioFactura::Imprimir);
    connect(btnLineaNueva, &QPushButton::clicked, this, &TfrmHonorarioFactura::NuevaLinea);
    connect(btnLineaBorrar, &QPushButton::clicked, this, &TfrmHonorarioFactura::BorrarLinea);
    connect(btnLineaGrabar, &QPushButton::clicked, this, [this] {
        // Posting from the navigator warns of an empty text or base, and posts all the same.
        if (edConcepto->text().trimmed().isEmpty()) MostrarMensaje(T(kLineaSinDescripcion), tmError, bmOk);
        if (importe(edBase).isZero()) MostrarMensaje(T(kLineaSinImporte), tmError, bmOk);
        GrabarLinea();
    });
    // Cancelling a line shows the stored values of the current row again; with no current row (-1)
    // the line fields are emptied.
    connect(btnLineaCancelar, &QPushButton::clicked, this, [this] { mostrarLinea(grLineas->currentRow()); });
    connect(grLineas, &QTableWidget::currentCellChanged, this, [this](int fila) { mostrarLinea(fila); });
    // textEdited fires only on typing, so filling these fields from code never marks an edit. The
    // dates use dateChanged, which also fires when mostrar sets them, and that is why cambio
    // checks cargando_.
    for (QLineEdit* e : {edDescripcion, edNumero}) connect(e, &QLineEdit::textEdited, this, &TfrmHonorarioFactura::cambio);
    // An empty number is left alone. setText emits no textEdited, so this normalization does not
    // mark an edit by itself.
    connect(edNumero, &QLineEdit::editingFinished, this, [this] {
        if (!edNumero->text().isEmpty()) edNumero->setText(NumeroFacturaHonorarioTecleado(edNumero->text()));
    });
    for (CampoFecha* e : {edFecha, edEmision}) connect(e, &QDateEdit::dateChanged, this, &TfrmHonorarioFactura::cambio);
    // The IVA and IRPF amounts refresh on every change of base or percentage, including the
    // changes made by mostrarLinea and NuevaLinea.
    for (QLineEdit* e : {edBase, edIva, edIrpf}) connect(e, &QLineEdit::textChanged, this, [this] { calcularLinea(); });

    resize(820, 600);
    Refrescar();
}

// F3 saves and F5 cancels only while there are unsaved edits; otherwise the key goes on to
// QDialog.
void TfrmHonorarioFactura::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3 && editando_) {
        Grabar();
        return;
    }
    if (e->key() == Qt::Key_F5 && editando_) {
        Cancelar();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmHonorarioFactura::Refrescar() {
    datos_ = LeerFacturaHonorario(codigo_);
    lineas_ = LeerLineasHonorario(codigo_);
    mostrar();
}

// The community name is looked up only for a positive code, and a community or remittance of zero
// or less shows blank. Filling the fields ends any editing state and hides save and cancel.
void TfrmHonorarioFactura::mostrar() {
    cargando_ = true;
    edFecha->setFecha(datos_.fecha);
    edNumero->setText(datos_.numero);
    edDescripcion->setText(datos_.descripcion);
    lbImporte->setText(FormatoRegion::dinero(datos_.importe));
    edComunidad->setText(datos_.comunidad > 0 ? QString::number(datos_.comunidad) : QString());
    QString nombre;
    if (datos_.comunidad > 0) {
        auto q = dm->NuevaConsulta("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
        q->bind("C", datos_.comunidad);
        if (q->abrirPrimera()) nombre = q->campo(0).asString();
    }
    lbComunidad->setText(nombre);
    edEmision->setFecha(datos_.emision);
    edRemesa->setText(datos_.remesa > 0 ? QString::number(datos_.remesa) : QString());
    cargando_ = false;
    editando_ = false;
    btnGrabar->setVisible(false);
    btnCancelar->setVisible(false);
    // Registered (or waiting for the register's answer): shown as it is, nothing to type.
    const bool fija = !BloqueoFacturaHonorario(datos_.estado, kNoEditable).isEmpty();
    for (QLineEdit* e : {edNumero, edDescripcion, edConcepto, edBase, edIva, edIrpf}) e->setReadOnly(fija);
    for (CampoFecha* e : {edFecha, edEmision}) e->setReadOnly(fija);
    // Print and close stay enabled, so a fixed invoice can still be printed.
    for (QWidget* b : std::initializer_list<QWidget*>{btnComunidad, btnLineaNueva, btnLineaBorrar, btnLineaGrabar,
                                                      btnLineaCancelar})
        b->setEnabled(!fija);
    mostrarLineas();
}

bool TfrmHonorarioFactura::Bloqueada() {
    QString bloqueo;
    // The state is read from the database instead of datos_, so a register change made since the
    // window was filled still blocks. For example, if the invoice is registered elsewhere while
    // open, the user gets the message, Refrescar drops the unsaved edits and the fields turn read
    // only.
    Proteger([&] { bloqueo = BloqueoFacturaHonorario(LeerFacturaHonorario(codigo_).estado, kNoEditable); });
    if (bloqueo.isEmpty()) return false;
    MostrarMensaje(bloqueo, tmInformacion, bmOk);
    Proteger([&] { Refrescar(); });
    return true;
}

// Only the total and the lines are read again; mostrar is not called, so the invoice fields keep
// what the user has typed.
void TfrmHonorarioFactura::releerLineas() {
    Proteger([&] {
        datos_.importe = LeerFacturaHonorario(codigo_).importe;
        lineas_ = LeerLineasHonorario(codigo_);
    });
    lbImporte->setText(FormatoRegion::dinero(datos_.importe));
    mostrarLineas();
}

void TfrmHonorarioFactura::mostrarLineas() {
    // Signals are blocked so that filling the rows and selecting the first one does not call
    // mostrarLinea once per change. It is called once below, with row 0, or with -1 when there are
    // no lines.
    grLineas->blockSignals(true);
    grLineas->setRowCount(lineas_.size());
    for (int i = 0; i < lineas_.size(); ++i) {
        const LineaHonorario& l = lineas_[i];
        const QStringList v{l.descripcion, texto(l.base), texto(l.porcentajeIva), texto(l.porcentajeIrpf), texto(l.iva),
                            texto(l.irpf)};
        for (int c = 0; c < v.size(); ++c) {
            auto* it = new QTableWidgetItem(v[c]);
            if (c > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grLineas->setItem(i, c, it);
        }
    }
    if (!lineas_.isEmpty()) grLineas->setCurrentCell(0, 0);
    grLineas->blockSignals(false);
    mostrarLinea(lineas_.isEmpty() ? -1 : 0);
}

// Ignored while mostrar fills the fields. Otherwise it marks the invoice as being edited and shows
// save and cancel, which also makes F3 and F5 work.
void TfrmHonorarioFactura::cambio() {
    if (cargando_) return;
    editando_ = true;
    btnGrabar->setVisible(true);
    btnCancelar->setVisible(true);
}

// Starts from datos_, so values not edited here, such as the total, remittance and state, keep
// what was read. An empty community text becomes 0 through toInt.
DatosFacturaHonorario TfrmHonorarioFactura::Datos() const {
    DatosFacturaHonorario d = datos_;
    d.fecha = edFecha->fecha();
    d.numero = edNumero->text();
    d.descripcion = edDescripcion->text();
    d.comunidad = edComunidad->text().toInt();
    d.emision = edEmision->fecha();
    return d;
}

// Order: the lock on the stored state, ComprobarFacturaHonorario on the screen values, the
// confirmation, then the save. Any refusal returns false and leaves the edits on screen; after a
// save, Refrescar reloads the invoice and ends editing.
bool TfrmHonorarioFactura::Grabar() {
    if (Bloqueada()) return false;
    DatosFacturaHonorario d = Datos();
    if (!ProtegerAccion([&] { ComprobarFacturaHonorario(d); })) return false;
    if (MostrarMensaje(T(kConfirmarGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    if (!ProtegerAccion([&] { GrabarFacturaHonorario(d); })) return false;
    // editado_ is never reset, so Editado reports whether anything was stored during the window's
    // life.
    editado_ = true;
    Proteger([&] { Refrescar(); });
    return true;
}

// Cancelling reads everything from the database again, which drops the edits.
void TfrmHonorarioFactura::Cancelar() { Proteger([&] { Refrescar(); }); }

// BuscarComunidad receives the field name in campo. When accepted, campo is read back, trimmed and
// used as the community code, and the name is looked up again.
void TfrmHonorarioFactura::ElegirComunidad() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    edComunidad->setText(campo.trimmed());
    auto q = dm->NuevaConsulta("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
    q->bind("C", campo.trimmed().toInt());
    lbComunidad->setText(q->abrirPrimera() ? q->campo(0).asString() : QString());
    // Called directly because setText on the read-only code field emits no textEdited.
    cambio();
}

// A row outside lineas_, such as -1 after the selection is cleared, gives an empty line tied to
// this invoice.
void TfrmHonorarioFactura::mostrarLinea(int fila) {
    if (fila >= 0 && fila < lineas_.size()) {
        linea_ = lineas_[fila];
    } else {
        linea_ = LineaHonorario{};
        linea_.factura = codigo_;
    }
    edConcepto->setText(linea_.descripcion);
    edBase->setText(texto(linea_.base));
    edIva->setText(texto(linea_.porcentajeIva));
    edIrpf->setText(texto(linea_.porcentajeIrpf));
    calcularLinea();
}

// ImporteLinea is applied to the base with each percentage. The labels are only a preview: the
// grid's Iva and Irpf columns show what LeerLineasHonorario returns after a save.
void TfrmHonorarioFactura::calcularLinea() {
    const Money base = importe(edBase);
    lbIva->setText(texto(ImporteLinea(base, importe(edIva))));
    lbIrpf->setText(texto(ImporteLinea(base, importe(edIrpf))));
}

// Clearing the current cell emits currentCellChanged with -1. The fields then get their defaults:
// an empty concept, Money() as base and IRPF, and an IVA of 21 units.
void TfrmHonorarioFactura::NuevaLinea() {
    grLineas->clearSelection();
    grLineas->setCurrentCell(-1, -1);
    linea_ = LineaHonorario{};
    linea_.factura = codigo_;
    edConcepto->clear();
    edBase->setText(texto(Money()));
    edIva->setText(texto(Money::fromUnits(21)));
    edIrpf->setText(texto(Money()));
    calcularLinea();
    edConcepto->setFocus();
}

// The field values are laid over linea_, so a line picked from the grid keeps its stored identity,
// while a new one starts from the empty line set by NuevaLinea or mostrarLinea.
bool TfrmHonorarioFactura::GrabarLinea() {
    if (Bloqueada()) return false;
    LineaHonorario l = linea_;
    l.factura = codigo_;
    l.descripcion = edConcepto->text();
    l.base = importe(edBase);
    l.porcentajeIva = importe(edIva);
    l.porcentajeIrpf = importe(edIrpf);
    if (!ProtegerAccion([&] { GrabarLineaHonorario(l); })) return false;
    editado_ = true;
    // The total kept by the database shows at once; an edit of the invoice under way stays.
    // The total kept by the database shows at once; an edit of the invoice under way stays.
    releerLineas();
    // After the reread, row 0 is current. The loop moves to the line with the saved code, with
    // signals blocked so that only the explicit mostrarLinea shows it. If no line has that code,
    // row 0 stays current.
    for (int i = 0; i < lineas_.size(); ++i)
        if (lineas_[i].codigo == l.codigo) {
            grLineas->blockSignals(true);
            grLineas->setCurrentCell(i, 0);
            grLineas->blockSignals(false);
            mostrarLinea(i);
        }
    return true;
}

void TfrmHonorarioFactura::BorrarLinea() {
    const int fila = grLineas->currentRow();
    // Nothing happens without a valid current row, and the lock is checked before the question is
    // asked.
    if (fila < 0 || fila >= lineas_.size() || Bloqueada()) return;
    if (MostrarMensaje(T("¿Está seguro de eliminar el registro actual?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    if (!ProtegerAccion([&] { EliminarLineaHonorario(lineas_[fila].leida); })) {
        // Changed or deleted elsewhere: the lines as they are stored now.
        releerLineas();
        return;
    }
    // The grid and total are read again after a successful delete; the current row goes back to
    // the first line.
    editado_ = true;
    releerLineas();
}

bool TfrmHonorarioFactura::Imprimir() {
    bool puede = false;
    // enviada is false when the rule check itself fails. The state is still read and the window
    // refreshed before returning.
    const bool enviada = Proteger([&] { puede = PuedeImprimirseFacturaVerifactu(codigo_); });
    // The register's answer is read again; changes being typed stay (the stored invoice prints)
    // unless the invoice is registered now: then it shows as registered and printed.
    QString estado;
    Proteger([&] { estado = LeerFacturaHonorario(codigo_).estado; });
    // Not editing: the window is always refreshed. Editing and still editable: the typed changes
    // stay. Editing but now registered: the window is refreshed, the edits are dropped and the
    // invoice shows read only.
    if (!editando_ || !BloqueoFacturaHonorario(estado, kNoEditable).isEmpty()) Proteger([&] { Refrescar(); });
    if (!enviada || !puede) return false;
    return MostrarFacturaHonorario(codigo_, this);
}

// The invoice data is published into the print window before the kFactura preview opens; a failed
// publish returns false and no preview opens.
bool MostrarFacturaHonorario(int codfactura, QWidget* parent) {
    TfrmImprimir imp;
    if (!Proteger([&] { PublicarFacturaHonorario(imp, codfactura); })) return false;
    return imp.Mostrar(QString::fromUtf8(PlantillasHonorarios::kFactura), parent);
}

void AbrirFacturaHonorario(int codfactura) {
    if (!ComprobarPermiso(Permiso::Honorarios)) return;
    std::unique_ptr<TfrmHonorarioFactura> w;
    // Built inside ProtegerAccion because the constructor reads the invoice. On failure no window
    // opens and the remittances are not refreshed.
    if (!ProtegerAccion([&] { w = std::make_unique<TfrmHonorarioFactura>(codfactura, QApplication::activeWindow()); }))
        return;
    w->exec();
    // The window is destroyed before the remittance list is read again.
    w.reset();
    RefrescarRemesasHonorarios();
}

bool ImprimirFacturaHonorario(int codfactura) {
    if (!ComprobarPermiso(Permiso::Honorarios)) return false;
    bool puede = false;
    // The invoice is read first only to check that it can be read, and the result is discarded. A
    // failed read, a failed rule check or a refusal returns false without a preview.
    if (!ProtegerAccion([&] { LeerFacturaHonorario(codfactura); }) ||
        !Proteger([&] { puede = PuedeImprimirseFacturaVerifactu(codfactura); }) || !puede)
        return false;
    return MostrarFacturaHonorario(codfactura, QApplication::activeWindow());
}
