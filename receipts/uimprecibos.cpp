/*
 * Shows the bulk receipt printing dialog: ranges of community, owner and due date, the receipt
 * states to include, a layout and a sort order. Filtro copies every control into a
 * FiltroImpresion, and ImprimirClick passes it to ImprimirRecibosMasivos together with start, step
 * and end callbacks. Those callbacks drive the progress bar and the wait window, and they enable
 * the cancel button while the run lasts. The two boxes of each status pair keep at least one of
 * them checked. Checking the judicial box checks the four status boxes and locks them.
 */
#include "uimprecibos.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uproceso.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


Tfrmimprecibos::Tfrmimprecibos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmimprecibos");
    setWindowTitle(QString::fromUtf8("Impresión masiva de recibos"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edDesdeComu = new QLineEdit(this);
    edHastaComu = new QLineEdit(this);
    edDesdeCliente = new QLineEdit(this);
    edHastaCliente = new QLineEdit(this);
    // Builds one click handler per edit box; the box only changes when the community search
    // returns a non-empty name.
    auto comunidad = [this](QLineEdit* ed) {
        return [this, ed] {
            const QString nombre = BuscarNombreComunidad();
            if (!nombre.isEmpty()) ed->setText(nombre);
        };
    };
    // Asks the owner search for the APEYNOM field and writes it only if the search was accepted,
    // so cancelling keeps the old text.
    auto propietario = [this](QLineEdit* ed) {
        return [this, ed] {
            QString campo = "APEYNOM";
            bool ok = false;
            TfrmBuscaContri::DameCampo(campo, 0, ok);
            if (ok) ed->setText(campo);
        };
    };
    form->addRow("Desde la comunidad", ConBoton(this, edDesdeComu, comunidad(edDesdeComu)));
    form->addRow("Hasta la comunidad", ConBoton(this, edHastaComu, comunidad(edHastaComu)));
    form->addRow("Desde el Propietario", ConBoton(this, edDesdeCliente, propietario(edDesdeCliente)));
    form->addRow("Hasta el Propietario", ConBoton(this, edHastaCliente, propietario(edHastaCliente)));
    edDesdeFecha = CampoFechaVacia(this);
    edHastaFecha = CampoFechaVacia(this);
    form->addRow("Desde fecha Venci.", edDesdeFecha);
    form->addRow("Hasta Fecha Venci.", edHastaFecha);
    v->addLayout(form);

    auto* pags = new QTabWidget(this);
    auto* estado = new QWidget(pags);
    auto* ve = new QVBoxLayout(estado);
    chkCobrado = new QCheckBox("Recibos Cobrados", estado);
    chkPendiente = new QCheckBox("Recibos Pendientes", estado);
    chkDomiciliado = new QCheckBox("Recibos Domiciliados", estado);
    chkNoDomiciliado = new QCheckBox("Recibos sin domiciliar", estado);
    chkJudi = new QCheckBox("Recibos reclamados judicialmente", estado);
    chkSinMail = new QCheckBox("Solo propietarios sin mail", estado);
    // The four status boxes start checked, so by default all receipts are included whatever their
    // state; the judicial and no-mail boxes start unchecked.
    for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado}) c->setChecked(true);
    for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado, chkJudi, chkSinMail}) ve->addWidget(c);
    pags->addTab(estado, "Estado de los recibos");
    v->addWidget(pags);
    connect(chkCobrado, &QCheckBox::toggled, this, [this] { parejaCambia(chkCobrado, chkPendiente); });
    connect(chkPendiente, &QCheckBox::toggled, this, [this] { parejaCambia(chkPendiente, chkCobrado); });
    connect(chkDomiciliado, &QCheckBox::toggled, this, [this] { parejaCambia(chkDomiciliado, chkNoDomiciliado); });
    connect(chkNoDomiciliado, &QCheckBox::toggled, this, [this] { parejaCambia(chkNoDomiciliado, chkDomiciliado); });
    connect(chkSinMail, &QCheckBox::toggled, this, [this] { parejaCambia(chkNoDomiciliado, chkDomiciliado); });
    connect(chkJudi, &QCheckBox::toggled, this, [this] { judicialCambia(); });

    auto* form2 = new QFormLayout;
    cbFormato = new QComboBox(this);
    for (const auto& f : ImpresionMasiva::Formatos()) cbFormato->addItem(QString::fromUtf8(f.titulo));
    // Starts on the library's default layout, whose position matches its place in the Formatos
    // list added above.
    cbFormato->setCurrentIndex(ImpresionMasiva::kFormatoDefecto);
    cbOrden = new QComboBox(this);
    cbOrden->addItems(ImpresionMasiva::Ordenes());
    cbOrden->setCurrentIndex(0);
    form2->addRow("Formato del recibo", cbFormato);
    form2->addRow("Ordenar por:", cbOrden);
    v->addLayout(form2);
    Progreso = new QProgressBar(this);
    Progreso->setValue(0);
    v->addWidget(Progreso);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnImprimir = new QPushButton("&Imprimir Recibos", this);
    btnCancelar = new QPushButton("Cancelar", this);
    // Cancel stays disabled until a print run calls the start callback.
    btnCancelar->setEnabled(false);
    btnCerrar = new QPushButton("&Cerrar", this);
    h->addWidget(btnImprimir);
    h->addWidget(btnCancelar);
    h->addWidget(btnCerrar);
    v->addLayout(h);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrmimprecibos::ImprimirClick);
    // Only raises a flag; the run stops when its next step callback returns false.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelar_ = true; });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmimprecibos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

// For example, unchecking Cobrado while Pendiente is already unchecked checks Cobrado again. That
// new toggle finds it checked and does nothing more, so the handler does not loop.
void Tfrmimprecibos::parejaCambia(QCheckBox* cambiada, QCheckBox* otra) {
    // One box of each pair stays checked.
    if (!cambiada->isChecked() && !otra->isChecked()) cambiada->setChecked(true);
}

// While the judicial box is checked, the four status boxes are forced on and locked. Unchecking it
// unlocks them but leaves them checked.
void Tfrmimprecibos::judicialCambia() {
    const bool j = chkJudi->isChecked();
    for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado}) {
        if (j) c->setChecked(true);
        c->setEnabled(!j);
    }
}

// A snapshot of the controls taken when printing starts; the sort order is sent as the combo box's
// index, not as its text.
FiltroImpresion Tfrmimprecibos::Filtro() const {
    FiltroImpresion f;
    f.desdeComunidad = edDesdeComu->text();
    f.hastaComunidad = edHastaComu->text();
    f.desdePropietario = edDesdeCliente->text();
    f.hastaPropietario = edHastaCliente->text();
    f.desde = FechaDeCampo(edDesdeFecha);
    f.hasta = FechaDeCampo(edHastaFecha);
    f.cobrados = chkCobrado->isChecked();
    f.pendientes = chkPendiente->isChecked();
    f.domiciliados = chkDomiciliado->isChecked();
    f.sinDomiciliar = chkNoDomiciliado->isChecked();
    f.judiciales = chkJudi->isChecked();
    f.sinMail = chkSinMail->isChecked();
    f.orden = cbOrden->currentIndex();
    return f;
}

// The print button is disabled for the whole run, and the cancel flag is reset so a cancel from an
// earlier run does not stop this one.
void Tfrmimprecibos::ImprimirClick() {
    btnImprimir->setEnabled(false);
    cancelar_ = false;
    std::unique_ptr<TfrmProceso> espera;
    ProgresoImpresion p;
    p.inicio = [&](int maximo) {
        Progreso->setMaximum(maximo);
        Progreso->setValue(0);
        btnCancelar->setEnabled(true);
        espera = std::make_unique<TfrmProceso>(this);
        espera->Label1->setText("Preparando los recibos ...");
        espera->show();
        // Lets the wait window paint before the long preparation starts.
        QCoreApplication::processEvents();
    };
    // Returning false asks ImprimirRecibosMasivos to stop, which is how the cancel button takes
    // effect.
    p.paso = [&](int hechos, int) {
        Progreso->setValue(hechos);
        return !cancelar_;
    };
    p.fin = [&] {
        // Destroys the wait window and returns the bar and the cancel button to their idle state.
        espera.reset();
        Progreso->setValue(0);
        btnCancelar->setEnabled(false);
    };
    ImprimirRecibosMasivos(Filtro(), cbFormato->currentIndex(), p, this);
    btnImprimir->setEnabled(true);
}

void AbrirImpresionRecibos(const QString& comunidad, const QString& propietario) {
    Tfrmimprecibos f;
    // Only the first row of the configuration table is read, and its value is trimmed before it
    // goes into asteriscos.
    auto q = dm->NuevaConsulta("SELECT CUENTAS_PONER_ASTERISCO FROM CONFIGURACION");
    if (q->abrirPrimera()) f.asteriscos = q->campo(0).asString().trimmed();
    // Both ends of each range get the same value, so the dialog opens narrowed to the given
    // community and owner.
    f.edDesdeComu->setText(comunidad.trimmed());
    f.edHastaComu->setText(comunidad.trimmed());
    f.edDesdeCliente->setText(propietario.trimmed());
    f.edHastaCliente->setText(propietario.trimmed());
    f.exec();
}
