/*
 * A modal dialog to create or modify one expense or income record. The constructor builds three
 * tabs (data, comments, attached documents) and fills the supplier and property boxes. It then
 * loads the record with LeerGasto, or starts a new one with a fresh key, and connects the fields
 * that recalculate amounts and propose an archive number. Grabar collects the form through
 * recoger, shows every ComprobarGasto failure and focuses the first, and calls GrabarGasto only
 * when there is none; a successful save sets Datos and Grabado and closes the dialog.
 * AbrirAltaGasto and AbrirModificacionGasto build the dialog under an error wrapper, run it, and
 * report whether it was saved.
 */
#include "uAltaGastos.h"
#include "CampoFecha.h"
#include "VentanasContabilidad.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "PaginaDocumentacion.h"
#include "FormatoRegion.h"
#include "moduloDatos.h"
#include "uCuentaContable.h"
#include "uProveedores.h"
#include "uTipoOperacion.h"
#include "umensajes.h"
#include "utiles.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Empty or unreadable text reads as zero, so the recalculations never fail on a half-typed amount.
Money leer(const QLineEdit* e) { return FormatoRegion::leerImporte(e->text()).value_or(Money()); }
// A percentage typed: empty is 0; a text that is no number is kept as no valid percentage, so
// that the checks refuse it instead of taking it as 0.
Money leerPorcentaje(const QLineEdit* e) {
    if (e->text().trimmed().isEmpty()) return Money();
    return FormatoRegion::leerImporte(e->text()).value_or(Money::fromRaw(-1));
}
// The amounts are worked out only from values within the fields' bounds.
bool calculable(std::initializer_list<Money> importes) {
    // False when any amount exceeds kDineroMaximo in absolute value. Only RecalcularDesdeTotal
    // uses it, and it leaves IVA untouched in that case.
    for (const Money& m : importes)
        if (m.abs() > FormatoRegion::kDineroMaximo) return false;
    return true;
}
void poner(QLineEdit* e, const Money& m) { e->setText(FormatoRegion::textoEdicion(m)); }


// A digits-only field of at most largo characters; the pattern also accepts an empty text.
QLineEdit* soloDigitos(QWidget* padre, int largo) {
    auto* e = new QLineEdit(padre);
    e->setMaxLength(largo);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    return e;
}
}  // namespace

TfrmAltaGastos::TfrmAltaGastos(int comunidad, int codigo, QWidget* parent) : QDialog(parent) {
    setObjectName("frmAltaGastos");
    resize(760, 560);
    auto* l = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    l->addWidget(paginas);
    auto* datos = new QWidget(paginas);
    paginas->addTab(datos, "Datos");
    auto* f = new QFormLayout(datos);
    cbTipo = new QComboBox(datos);
    // actualizarPropiedad compares the selected text with kTipoGasto, so only the expense entry
    // enables the property box.
    cbTipo->addItems({kTipoGasto, kTipoIngreso});
    f->addRow("Tipo", cbTipo);
    edFecha = new CampoFecha(datos);
    edFecha->setCalendarPopup(true);
    edFecha->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha", edFecha);
    edFactura = new QLineEdit(datos);
    edFactura->setMaxLength(20);
    edFactura->setValidator(new ValidadorMayusculas(edFactura));
    f->addRow(T("Número Factura"), edFactura);
    auto* hd = new QHBoxLayout;
    edDescripcion = new QLineEdit(datos);
    edDescripcion->setMaxLength(40);
    edDescripcion->setValidator(new ValidadorMayusculas(edDescripcion));
    btnPredefinido = new QPushButton("Alta de documento predefinido", datos);
    hd->addWidget(edDescripcion);
    hd->addWidget(btnPredefinido);
    f->addRow(T("Descripción"), hd);
    auto* hp = new QHBoxLayout;
    cbProveedor = new QComboBox(datos);
    btnProveedor = new QPushButton("...", datos);
    hp->addWidget(cbProveedor, 1);
    hp->addWidget(btnProveedor);
    f->addRow("Proveedor", hp);
    auto* hc = new QHBoxLayout;
    edCuenta = new QLineEdit(datos);
    edCuenta->setMaxLength(7);
    // The account accepts digits, dots and slashes, up to seven characters; whether it exists is
    // checked when the field is left.
    edCuenta->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9./]*"), edCuenta));
    btnCuenta = new QPushButton("...", datos);
    hc->addWidget(edCuenta);
    hc->addWidget(btnCuenta);
    f->addRow("Cuenta contable", hc);
    edBase = new QLineEdit(datos);
    edPorcentajeIva = new QLineEdit(datos);
    edPorcentajeIrpf = new QLineEdit(datos);
    edIva = new QLineEdit(datos);
    edIrpf = new QLineEdit(datos);
    edTotal = new QLineEdit(datos);
    // Both fields are written by the recalculations, not typed.
    edIva->setReadOnly(true);
    edIrpf->setReadOnly(true);
    f->addRow("Base imponible", edBase);
    f->addRow("% Iva/Igic", edPorcentajeIva);
    f->addRow("Iva/Igic", edIva);
    f->addRow("% Irpf", edPorcentajeIrpf);
    f->addRow("Irpf", edIrpf);
    f->addRow("Total", edTotal);
    gbPropiedad = new QGroupBox("Repercutir este gasto a una determinada propiedad", datos);
    auto* gp = new QHBoxLayout(gbPropiedad);
    cbPropiedad = new QComboBox(gbPropiedad);
    gp->addWidget(cbPropiedad);
    f->addRow(gbPropiedad);
    auto* ha = new QHBoxLayout;
    // The year and the number are padded with zeros to two and six characters when their fields
    // are left.
    edAnio = soloDigitos(datos, 2);
    edNumero = soloDigitos(datos, 6);
    edAnio->setMaximumWidth(40);
    ha->addWidget(edAnio);
    ha->addWidget(edNumero);
    auto* ayuda = new QLabel(T(TextosGastos::kAyudaArchivo), datos);
    ayuda->setWordWrap(true);
    ha->addWidget(ayuda, 1);
    f->addRow(T("Número de archivo"), ha);
    auto* mas = new QWidget(paginas);
    paginas->addTab(mas, T("Más información"));
    auto* lm = new QVBoxLayout(mas);
    mmComentarios = new QPlainTextEdit(mas);
    lm->addWidget(mmComentarios);
    pgDocumentacion = new PaginaDocumentacion(T("Documentación adjunta a la factura"), QString(), paginas);
    paginas->addTab(pgDocumentacion, T("Documentación adjunta / Escaner"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnGrabar = new QPushButton("&Grabar", this);
    btnCancelar = new QPushButton("&Cancelar", this);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnCancelar);
    l->addLayout(botones);

    // The suppliers are loaded before the record, so findData below can select the stored
    // supplier.
    CargarProveedores();
    auto inmuebles = dm->NuevaConsulta("SELECT CODIGO, DEPARTAMENTO FROM INMUEBLES WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    inmuebles->bind("C", comunidad);
    inmuebles->open();
    // The blank first entry carries 0, the value also stored when the box is disabled. A stored
    // property missing from this community's list falls back to this entry through max(0,
    // findData).
    cbPropiedad->addItem(QString(), 0);
    while (inmuebles->next()) cbPropiedad->addItem(inmuebles->campo(1).asString().trimmed(), inmuebles->campo(0).asInt());
    inmuebles->close();

    cargando_ = true;
    // A positive code modifies the stored record. Otherwise a new record gets the community,
    // today's date, a key from COD_GASTOINGRESO and the archive year of that date.
    if (codigo > 0) {
        Datos = LeerGasto(codigo);
        setWindowTitle(T(TextosGastos::kTituloModificacion));
    } else {
        Datos.comunidad = comunidad;
        Datos.fechaAlta = QDate::currentDate();
        // The key is taken when the dialog opens, so the documents page can use the record's
        // folder before anything is saved.
        Datos.codigo = int(NuevaClave(dm->datos, dm->transacion, "COD_GASTOINGRESO"));
        Datos.anio = AnioArchivo(Datos.fechaAlta);
        setWindowTitle(T(TextosGastos::kTituloAlta));
    }
    // An empty type shows as an expense.
    cbTipo->setCurrentText(Datos.tipo.isEmpty() ? QString(kTipoGasto) : Datos.tipo);
    edFecha->setDate(Datos.fechaAlta);
    edFactura->setText(Datos.numFactura.trimmed());
    edDescripcion->setText(Datos.descripcion.trimmed());
    cbProveedor->setCurrentIndex(std::max(0, cbProveedor->findData(Datos.proveedor)));
    edCuenta->setText(Datos.cuentaContable);
    poner(edBase, Datos.base);
    poner(edPorcentajeIva, Datos.porcentajeIva);
    poner(edPorcentajeIrpf, Datos.porcentajeIrpf);
    poner(edIva, Datos.iva);
    poner(edIrpf, Datos.irpf);
    poner(edTotal, Datos.total);
    cbPropiedad->setCurrentIndex(std::max(0, cbPropiedad->findData(Datos.inmueble)));
    // A one-digit year such as "5" is shown as "05".
    edAnio->setText(RellenarIzquierda(Datos.anio, 2, '0'));
    edNumero->setText(Datos.numero);
    mmComentarios->setPlainText(Datos.comentarios);
    // Only a new record gets an archive number proposed at opening.
    if (Datos.nuevo) ProponerNumero();
    // A paid invoice keeps its type, date, account and the amounts its payments were made on.
    if (!Datos.nuevo) {
        const auto q = dm->NuevaConsulta("SELECT COALESCE(AEUROIMPORTE, 0) FROM GASTOSINGRESOS WHERE CODIGO = :C");
        q->bind("C", codigo);
        // A NULL paid amount counts as 0. Any non-zero amount disables the listed fields and
        // leaves the others editable.
        if (q->abrirPrimera() && !q->campo(0).asMoney().isZero()) {
            for (QWidget* w : std::initializer_list<QWidget*>{cbTipo, edFecha, edCuenta, btnCuenta, edBase,
                                                              edPorcentajeIva, edPorcentajeIrpf})
                w->setEnabled(false);
            edDescripcion->selectAll();
        }
    }
    cargando_ = false;
    // Runs after loading, so the property box follows the loaded type.
    actualizarPropiedad();
    // The documents page uses the folder of Datos.codigo, which is either the stored code or the
    // new key.
    pgDocumentacion->setCarpeta(CarpetaGasto(Datos.codigo));
    pgDocumentacion->Mostrar();

    connect(cbTipo, &QComboBox::currentTextChanged, this, [this] { actualizarPropiedad(); });
    // Only a new record follows the date: its archive year is recomputed and a number is proposed
    // again.
    connect(edFecha, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!Datos.nuevo || cargando_) return;
        edAnio->setText(AnioArchivo(d));
        ProponerNumero();
    });
    connect(edAnio, &QLineEdit::textEdited, this, [this] { ProponerNumero(); });
    // A typed number is marked so that recoger does not report it as proposed; ProponerNumero
    // clears the mark.
    connect(edNumero, &QLineEdit::textEdited, this, [this] { numeroTecleado_ = true; });
    // textEdited fires only on typing, not on setText, so poner inside the recalculations does not
    // trigger them again.
    for (QLineEdit* e : {edBase, edPorcentajeIva, edPorcentajeIrpf})
        connect(e, &QLineEdit::textEdited, this, [this] { RecalcularDesdeBase(); });
    // Typing the total recomputes IVA from the total, the base and the IRPF.
    connect(edTotal, &QLineEdit::textEdited, this, [this] { RecalcularDesdeTotal(); });
    connect(edAnio, &QLineEdit::editingFinished, this, [this] { edAnio->setText(RellenarIzquierda(edAnio->text(), 2, '0')); });
    connect(edNumero, &QLineEdit::editingFinished, this,
            [this] { edNumero->setText(RellenarIzquierda(edNumero->text(), 6, '0')); });
    // An account not found in CONTA_CUENTAS is cleared and reported when its field is left; an
    // empty field is not checked.
    connect(edCuenta, &QLineEdit::editingFinished, this, [this] {
        if (edCuenta->text().trimmed().isEmpty()) return;
        auto q = dm->NuevaConsulta("SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
        q->bind("C", edCuenta->text().trimmed());
        if (!q->abrirPrimera()) {
            edCuenta->clear();
            MostrarMensaje(T(TextosGastos::kCuentaNoExiste), tmError, bmOk);
        }
    });
    // BuscarCuentaContable fills cuenta through the reference; an empty result keeps the account
    // typed before.
    connect(btnCuenta, &QPushButton::clicked, this, [this] {
        QString cuenta = edCuenta->text();
        BuscarCuentaContable(cuenta);
        if (!cuenta.isEmpty()) edCuenta->setText(cuenta);
        edBase->setFocus();
    });
    connect(btnPredefinido, &QPushButton::clicked, this, [this] {
        QString texto;
        BuscarTipoOperacion(texto);
        if (texto.isEmpty()) return;
        // The chosen text is upper-cased, given a trailing space and cut to the field's 40
        // characters, with the cursor left at its end for further typing.
        edDescripcion->setText((texto + " ").toUpper().left(40));
        edDescripcion->setFocus();
        edDescripcion->end(false);
    });
    // After the suppliers window closes, the list is reloaded and the previous supplier reselected
    // by code. If that supplier is gone, the blank entry is selected.
    connect(btnProveedor, &QPushButton::clicked, this, [this] {
        const QVariant antes = cbProveedor->currentData();
        AbrirProveedores();
        CargarProveedores();
        cbProveedor->setCurrentIndex(std::max(0, cbProveedor->findData(antes)));
    });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The filter is installed on every child because keys go to the focused child, not to the
    // dialog.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TfrmAltaGastos::CargarProveedores() {
    cbProveedor->clear();
    // The blank first entry carries 0, which is stored as no supplier.
    cbProveedor->addItem(QString(), 0);
    auto q = dm->NuevaConsulta("SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA");
    q->open();
    while (q->next()) cbProveedor->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    q->close();
}

void TfrmAltaGastos::actualizarPropiedad() { gbPropiedad->setEnabled(cbTipo->currentText() == kTipoGasto); }

void TfrmAltaGastos::RecalcularDesdeBase() {
    // Unreadable amounts count as 0 here, and the percentages are read with leer rather than
    // leerPorcentaje.
    const auto r = CalcularImportesGasto(leer(edBase), leer(edPorcentajeIva), leer(edPorcentajeIrpf));
    poner(edIva, r.iva);
    poner(edIrpf, r.irpf);
    poner(edTotal, r.total);
}

void TfrmAltaGastos::RecalcularDesdeTotal() {
    const Money total = leer(edTotal), base = leer(edBase), irpf = leer(edIrpf);
    // IVA is recomputed only while the total, base and IRPF are within bounds; otherwise it keeps
    // its last value.
    if (calculable({total, base, irpf})) poner(edIva, IvaDesdeTotal(total, base, irpf));
}

void TfrmAltaGastos::ProponerNumero() {
    // Only a new record of a community with a positive code gets a proposal.
    if (!Datos.nuevo || Datos.comunidad <= 0) return;
    Proteger([&] { edNumero->setText(ProponerNumeroArchivo(Datos.comunidad, edAnio->text())); });
    // The typed mark is cleared after each proposal attempt.
    numeroTecleado_ = false;
}

DatosGasto TfrmAltaGastos::recoger() const {
    // Starts from Datos, so whatever the form does not show, such as the code and the new flag,
    // passes through unchanged.
    DatosGasto d = Datos;
    d.tipo = cbTipo->currentText();
    d.fechaAlta = static_cast<const CampoFecha*>(edFecha)->fecha();
    d.numFactura = edFactura->text();
    d.descripcion = edDescripcion->text();
    d.proveedor = cbProveedor->currentData().toInt();
    d.cuentaContable = edCuenta->text();
    d.base = leer(edBase);
    d.porcentajeIva = leerPorcentaje(edPorcentajeIva);
    d.porcentajeIrpf = leerPorcentaje(edPorcentajeIrpf);
    d.iva = leer(edIva);
    d.irpf = leer(edIrpf);
    d.total = leer(edTotal);
    // A disabled property box, as for an income, stores 0.
    d.inmueble = gbPropiedad->isEnabled() ? cbPropiedad->currentData().toInt() : 0;
    d.anio = RellenarIzquierda(edAnio->text(), 2, '0');
    d.numero = RellenarIzquierda(edNumero->text(), 6, '0');
    // The number counts as proposed only for a new record whose number was not typed since the
    // last proposal.
    d.numeroPropuesto = Datos.nuevo && !numeroTecleado_;
    d.comentarios = mmComentarios->toPlainText();
    return d;
}

void TfrmAltaGastos::enfocar(const QString& campo) {
    // Switches to the data tab first, since every mapped field is on it. An unknown field name
    // finds no widget and focuses nothing.
    paginas->setCurrentIndex(0);
    const QHash<QString, QWidget*> controles = {
        {FocoGasto::Tipo, cbTipo},      {FocoGasto::Descripcion, edDescripcion}, {FocoGasto::Cuenta, edCuenta},
        {FocoGasto::Base, edBase},      {FocoGasto::Proveedor, cbProveedor},     {FocoGasto::Numero, edNumero},
        {FocoGasto::Fecha, edFecha},    {FocoGasto::PorcentajeIva, edPorcentajeIva},
        {FocoGasto::PorcentajeIrpf, edPorcentajeIrpf}, {FocoGasto::Iva, edIva}, {FocoGasto::Irpf, edIrpf},
        {FocoGasto::Total, edTotal}};
    if (QWidget* w = controles.value(campo)) w->setFocus();
}

bool TfrmAltaGastos::Grabar() {
    // Moving the focus makes the field being left emit editingFinished, so its padding or account
    // check runs before recoger reads the form.
    edDescripcion->setFocus();
    DatosGasto d = recoger();
    // The date as its field takes it: an empty field or a text that is no date is refused.
    if (d.fechaAlta.isNull()) {
        MostrarMensaje(T(TextosGastos::kFechaInvalida), tmError, bmOk);
        enfocar(FocoGasto::Fecha);
        return false;
    }
    try {
        const auto fallos = ComprobarGasto(d);
        // Every failure is shown, in order, and an account reported as not existing is also
        // cleared.
        for (const ErrorGasto& e : fallos) {
            if (e.campo() == FocoGasto::Cuenta && e.texto() == T(TextosGastos::kCuentaNoExiste)) edCuenta->clear();
            MostrarMensaje(e.texto(), e.tipo(), bmOk);
        }
        if (!fallos.isEmpty()) {
            enfocar(fallos.front().campo());
            return false;
        }
        // ErrorGasto and ErrorBD from GrabarGasto are handled below; any other exception type
        // leaves Grabar.
        GrabarGasto(d);
    } catch (const ErrorGasto& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        enfocar(e.campo());
        return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    // Only a successful save updates Datos and sets Grabado, which abrir reads after exec.
    Datos = d;
    Grabado = true;
    accept();
    return true;
}

bool TfrmAltaGastos::eventFilter(QObject* o, QEvent* e) {
    // The dialog sees every key first: Enter saves (the comments included), Esc leaves unsaved.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Grabar();
            // Returning true consumes the key wherever the focus is, so no child also handles it.
            return true;
        }
        // Backspace in the supplier or property box empties it.
        if (k == Qt::Key_Backspace && (o == cbProveedor || o == cbPropiedad)) {
            // Index 0 is the blank entry of both boxes.
            static_cast<QComboBox*>(o)->setCurrentIndex(0);
            return true;
        }
        // F2 in the account field opens the account search.
        if (k == Qt::Key_F2 && o == edCuenta) {
            btnCuenta->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

namespace {
bool abrir(TfrmAltaGastos* w, int* codigo) {
    // The dialog must outlive exec so that Grabado and Datos can still be read; it is deleted
    // explicitly once they have been read.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->exec();
    const bool grabado = w->Grabado;
    // The code is written back only when the record was saved and the caller passed a pointer.
    if (grabado && codigo) *codigo = w->Datos.codigo;
    delete w;
    return grabado;
}
}  // namespace

bool AbrirAltaGasto(int comunidad, int* codigo) {
    TfrmAltaGastos* w = nullptr;
    // If construction throws an error the wrapper handles, false is returned and no dialog is
    // shown.
    if (!Proteger([&] { w = new TfrmAltaGastos(comunidad); })) return false;
    return abrir(w, codigo);
}

bool AbrirModificacionGasto(int comunidad, int codigo) {
    TfrmAltaGastos* w = nullptr;
    // ProtegerAccion shows a rule refusal or a database error thrown while building the dialog and
    // returns false, so no dialog opens.
    if (!ProtegerAccion([&] { w = new TfrmAltaGastos(comunidad, codigo); })) return false;
    return abrir(w, nullptr);
}
