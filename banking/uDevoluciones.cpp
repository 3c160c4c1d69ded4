/*
 * Shows a file of returned receipts and applies it, with a second page for the expenses of the
 * returns. CargarFicheroDevoluciones runs Cargar first and opens the dialog only when reading and
 * listing succeeded. Cargar keeps the list in lista_ and enables Aplicar only when that list can
 * be applied. AplicarClick gathers the expenses page into a GastosDevolucion, validates it, runs
 * the returns with a progress window and then disables Aplicar, so a loaded file is applied at
 * most once from this dialog.
 */
#include "uDevoluciones.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uCuentaContable.h"
#include "uTipoOperacion.h"
#include "umensajes.h"
#include "uProgreso.h"
#include "utiles.h"
#include <QApplication>
#include <QProgressBar>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace TextosDevoluciones;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmDevoluciones::TfrmDevoluciones(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDevoluciones");
    setWindowTitle(T(kTitulo));
    auto* v = new QVBoxLayout(this);
    pagina = new QTabWidget(this);
    v->addWidget(pagina);

    auto* lista = new QWidget(pagina);
    auto* vl = new QVBoxLayout(lista);
    libro = new QPlainTextEdit(lista);
    libro->setObjectName("libro");
    libro->setReadOnly(true);
    libro->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    vl->addWidget(libro);
    lbAviso = new QLabel(lista);
    lbAviso->setObjectName("lbAviso");
    lbAviso->setWordWrap(true);
    lbAviso->setStyleSheet("color: #b00000; font-weight: bold");
    vl->addWidget(lbAviso);
    pagina->addTab(lista, "Recibos devueltos");

    auto* gastos = new QWidget(pagina);
    auto* f = new QFormLayout(gastos);
    f->addRow(new QLabel(T(kNotaGastos), gastos));
    edCon1 = new QLineEdit(T(kConcepto), gastos);
    edCon1->setObjectName("edCon1");
    edCon1->setReadOnly(true);
    edCon1->setMaxLength(40);
    f->addRow("Concepto", edCon1);
    edCuenta1 = new QLineEdit(gastos);
    edCuenta1->setObjectName("edCuenta1");
    edCuenta1->setMaxLength(7);
    btnCuenta1 = new QPushButton("...", gastos);
    btnCuenta1->setObjectName("btnCuenta1");
    auto* hc = new QHBoxLayout;
    hc->addWidget(edCuenta1);
    hc->addWidget(btnCuenta1);
    f->addRow("Cuenta contable", hc);
    // The amount starts as zero in the region's edit format.
    edImp1 = new QLineEdit(FormatoRegion::textoEdicion(Money()), gastos);
    edImp1->setObjectName("edImp1");
    f->addRow("Importe", edImp1);
    chkGastos = new QCheckBox(T(kGrabarGasto), gastos);
    chkGastos->setObjectName("chkGastos");
    f->addRow(chkGastos);
    edFechaAlta = new CampoFecha(QDate::currentDate(), gastos);
    edFechaAlta->setObjectName("edFechaAlta");
    edFechaAlta->setCalendarPopup(true);
    edFechaAlta->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha del gasto", edFechaAlta);
    Eddescripcion = new QLineEdit(gastos);
    Eddescripcion->setObjectName("Eddescripcion");
    Eddescripcion->setMaxLength(40);
    BitBtn9 = new QPushButton("...", gastos);
    BitBtn9->setObjectName("BitBtn9");
    BitBtn9->setToolTip("Alta de documento predefinido");
    auto* hd = new QHBoxLayout;
    hd->addWidget(Eddescripcion);
    hd->addWidget(BitBtn9);
    f->addRow(T("Descripción"), hd);
    pagina->addTab(gastos, T(kPaginaGastos));

    auto* b = new QHBoxLayout;
    btnAplica = new QPushButton("&Aplicar las devoluciones", this);
    btnAplica->setObjectName("btnAplica");
    btnCerrar = new QPushButton("&Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    b->addStretch();
    b->addWidget(btnAplica);
    b->addWidget(btnCerrar);
    v->addLayout(b);
    resize(760, 480);

    connect(btnAplica, &QPushButton::clicked, this, &TfrmDevoluciones::AplicarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    connect(chkGastos, &QCheckBox::toggled, this, [this] { actualizarGastos(); });
    connect(btnCuenta1, &QPushButton::clicked, this, [this] { buscarCuenta(); });
    connect(edCuenta1, &QLineEdit::editingFinished, this, [this] {
        // An empty account is not checked; an account missing from CONTA_CUENTAS is cleared and an
        // error shown.
        if (edCuenta1->text().trimmed().isEmpty()) return;
        auto q = dm->NuevaConsulta("SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
        q->bind("C", edCuenta1->text().trimmed());
        if (!q->abrirPrimera()) {
            edCuenta1->clear();
            MostrarMensaje(T(kCuentaNoExiste), tmError, bmOk);
        }
    });
    connect(BitBtn9, &QPushButton::clicked, this, [this] {
        QString texto;
        BuscarTipoOperacion(texto);
        // A blank choice leaves the description as it was; otherwise it takes the first 40
        // characters, matching the edit's maximum.
        if (texto.trimmed().isEmpty()) return;
        Eddescripcion->setText(texto.trimmed().left(40));
        Eddescripcion->setFocus();
        Eddescripcion->end(false);
    });
    edCuenta1->installEventFilter(this);
    edImp1->installEventFilter(this);
    // Run once so the date, description and its button start disabled while the box is unchecked.
    actualizarGastos();
    // Aplicar waits until Cargar finds an applicable list.
    btnAplica->setEnabled(false);
}

void TfrmDevoluciones::actualizarGastos() {
    const bool on = chkGastos->isChecked();
    // The account and amount stay usable either way; only the expense record's date and
    // description follow the box.
    edFechaAlta->setEnabled(on);
    Eddescripcion->setEnabled(on);
    BitBtn9->setEnabled(on);
}

void TfrmDevoluciones::buscarCuenta() {
    QString cuenta = edCuenta1->text();
    BuscarCuentaContable(cuenta);
    // An empty result from the search keeps what was typed.
    if (!cuenta.isEmpty()) edCuenta1->setText(cuenta);
}

bool TfrmDevoluciones::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edCuenta1) {
            // F2 in the account opens the same search as the button.
            if (k->key() == Qt::Key_F2) {
                buscarCuenta();
                return true;
            }
            const QString t = k->text();
            // Only single printable keys other than digits, '.' and '/' are handled here; every
            // other key passes to the edit.
            if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t != "." && t != "/") {
                edCuenta1->backspace();
                return true;
            }
        } else if (o == edImp1 && k->text() == "." && RegionEmpresa.Pais == T("España")) {
            edImp1->insert(",");
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TfrmDevoluciones::Cargar(const QString& fichero) {
    // Everything is reset first, so a failed load leaves an empty text, no warning and Aplicar
    // disabled.
    libro->clear();
    lbAviso->clear();
    btnAplica->setEnabled(false);
    try {
        lista_ = ListarDevoluciones(LeerFicheroDevoluciones(fichero));
    } catch (const ErrorDevoluciones& e) {
        // The list is replaced on failure, so no earlier file's list stays behind.
        lista_ = ListaDevoluciones();
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return false;
    }
    libro->setPlainText(lista_.textos().join('\n'));
    lbAviso->setText(lista_.aviso);
    btnAplica->setEnabled(lista_.aplicable());
    return true;
}

GastosDevolucion TfrmDevoluciones::Gastos() const {
    GastosDevolucion g;
    g.fechaAlta = edFechaAlta->date();
    g.cuenta = edCuenta1->text().trimmed();
    // An amount that cannot be read counts as zero.
    g.importe = FormatoRegion::leerImporte(edImp1->text()).value_or(Money());
    g.grabarGasto = chkGastos->isChecked();
    g.descripcion = Eddescripcion->text().trimmed();
    return g;
}

void TfrmDevoluciones::AplicarClick() {
    if (!lista_.aplicable()) return;
    const GastosDevolucion g = Gastos();
    if (auto fallo = ValidarGastosDevolucion(g)) {
        // Some failures also clear the account; focus then goes to the expenses page and the field
        // named by the failure, if a widget with that object name exists.
        if (fallo->vaciarCuenta) edCuenta1->clear();
        MostrarMensaje(fallo->texto, tmError, bmOk);
        if (auto* w = findChild<QWidget*>(fallo->campo)) {
            pagina->setCurrentIndex(1);
            w->setFocus();
        }
        return;
    }
    ResultadoDevoluciones r;
    TfrmProgreso espera;
    espera.lbTexto->setText("Aplicando las devoluciones...");
    espera.Progreso->show();
    espera.show();
    try {
        // The callback updates the bar at each step; processEvents repaints without letting clicks
        // or keys through during the run.
        r = AplicarDevoluciones(lista_, g, *dm, [&](int hecho, int total) {
            espera.Progreso->setMaximum(total);
            espera.Progreso->setValue(hecho);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const ErrorDevoluciones& e) {
        // Each failure closes the progress window before its message, and Aplicar stays enabled.
        espera.close();
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return;
    } catch (const ErrorBD& e) {
        espera.close();
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    espera.close();
    // Disabled after a successful run so the same list is not applied twice.
    btnAplica->setEnabled(false);
    RefrescarVentana(Entradas::kVentanaControlCaja);
    RefrescarVentana("frmdiario");
    QString texto = T(kAplicadas);
    // Skipped receipts follow on a new line, separated by commas.
    if (!r.omitidas.isEmpty()) texto += "\r\n" + T(kOmitidos) + r.omitidas.join(", ");
    MostrarMensaje(texto, tmInformacion, bmOk);
}

void CargarFicheroDevoluciones(const QString& fichero) {
    TfrmDevoluciones w;
    // A failed load has already shown its message, so the dialog is not opened.
    if (!w.Cargar(fichero)) return;
    w.exec();
}
