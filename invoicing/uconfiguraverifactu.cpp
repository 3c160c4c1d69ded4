/*
 * Edits the company's register settings in a modal dialog with two tabs: the settings form and a
 * grid of the settings history from VERIFACTU_LOGS. The constructor builds the widgets, makes sure
 * the settings row exists, then Cargar fills the form and opens the history. Datos turns the form
 * back into a DatosConfigVerifactu. Grabar checks, confirms and saves it, then reopens the
 * history. GuardarCertificado stores the certificate apart from that save. Accepting, rejecting
 * and closing the window all pass through done, which discards a settings row never saved.
 */
#include "uconfiguraverifactu.h"
#include "CampoFecha.h"
#include "ClaveCorreo.h"
#include "ComunVentanas.h"
#include "EnvioVerifactu.h"
#include "ErrorBD.h"
#include "ModeloConsulta.h"
#include "ReglasConfiguraVerifactu.h"
#include "ReglasEmpresa.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "umensajesaeat.h"
#include "utiles.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace T = TextosConfiguraVerifactu;

namespace {
// Decodes the UTF-8 texts of TextosConfiguraVerifactu.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

Tfrmconfiguraverifactu::Tfrmconfiguraverifactu(QWidget* parent) : QDialog(parent) {
    setObjectName("frmconfiguraverifactu");
    setWindowTitle(U(T::kCaption));
    setModal(true);
    pestanas = new QTabWidget(this);

    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    auto* pregunta = new QLabel(U(T::kPregunta));
    pregunta->setWordWrap(true);
    v->addWidget(pregunta);
    rbObligada = new QRadioButton(U(T::kObligada));
    rbNoObligada = new QRadioButton(U(T::kNoObligada));
    // The group keeps the two radios exclusive; Cargar turns this off for a moment so both can be
    // left unchecked.
    grupo_ = new QButtonGroup(this);
    grupo_->addButton(rbObligada);
    grupo_->addButton(rbNoObligada);
    auto* fila = new QHBoxLayout;
    fila->addWidget(rbObligada, 1);
    edFechaInicio = new CampoFecha;
    edFechaInicio->setCalendarPopup(true);
    edFechaInicio->setDisplayFormat("dd/MM/yyyy");
    fila->addWidget(new QLabel(QStringLiteral("Fecha de inicio")));
    fila->addWidget(edFechaInicio);
    v->addLayout(fila);
    v->addWidget(rbNoObligada);
    cbMotivo = new QComboBox;
    // The motives are listed in order, so combo index i stands for stored motive i + 1 in Cargar
    // and Datos.
    for (const char* m : T::kMotivos) cbMotivo->addItem(U(m));
    v->addWidget(cbMotivo);

    auto* datos = new QFormLayout;
    edNombre = new QLineEdit;
    edNombre->setMaxLength(100);
    edNombre->setValidator(new ValidadorMayusculas(edNombre));
    edCif = new QLineEdit;
    edCif->setMaxLength(15);
    edCif->setValidator(new ValidadorMayusculas(edCif));
    btnLetra = new QPushButton(QStringLiteral("Letra"));
    auto* cif = new QHBoxLayout;
    cif->addWidget(edCif, 1);
    cif->addWidget(btnLetra);
    cbTipoFactura = new QComboBox;
    for (const char* t : T::kTiposFactura) cbTipoFactura->addItem(U(t));
    cbImpuesto = new QComboBox;
    for (const char* i : T::kImpuestos) cbImpuesto->addItem(U(i));
    datos->addRow(QStringLiteral("Nombre fiscal"), edNombre);
    datos->addRow(QStringLiteral("Cif"), cif);
    datos->addRow(QStringLiteral("Tipo de factura"), cbTipoFactura);
    datos->addRow(QStringLiteral("Impuesto"), cbImpuesto);
    v->addLayout(datos);

    auto* caja = new QGroupBox(QStringLiteral("Certificado digital"));
    auto* fc = new QFormLayout(caja);
    edCertificado = new QLineEdit;
    btnBuscarCertificado = new QPushButton(QStringLiteral("..."));
    auto* fichero = new QHBoxLayout;
    fichero->addWidget(edCertificado, 1);
    fichero->addWidget(btnBuscarCertificado);
    edClaveCertificado = new QLineEdit;
    // The passphrase is hidden while typed and cleared once the certificate is saved.
    edClaveCertificado->setEchoMode(QLineEdit::Password);
    btnGuardarCertificado = new QPushButton(QStringLiteral("Guardar certificado"));
    lbCertificado = new QLabel;
    fc->addRow(QStringLiteral("Fichero (.p12, .pfx)"), fichero);
    fc->addRow(QStringLiteral("Contraseña"), edClaveCertificado);
    fc->addRow(lbCertificado, btnGuardarCertificado);
    v->addWidget(caja);
    v->addStretch(1);
    pestanas->addTab(pagina, QStringLiteral("Configuración"));

    gridLogs = new QTableView;
    gridLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridLogs->setStyleSheet(Tdm::EstiloRejillas());
    // The history uses the same database and transaction as the settings it lists.
    qryLogs = new ModeloConsulta(dm->datos, dm->transacion, this);
    // OBLIGADA is computed as a mark for 'S' and empty otherwise; IMPUESTO is selected a second
    // time as IMPUESTO2, and both get the title Impuesto.
    qryLogs->setSql(
        "SELECT CODIGO, TIPOFACTURA, IMPUESTO, CASE WHEN EMPRESA_OBLIGADA = 'S' THEN '\u2714' ELSE '' END AS OBLIGADA, "
        "MOTIVOEXENCION, IMPUESTO AS IMPUESTO2, EMPRESA_CIF, DISPOSITIVO, FECHAMODIFICACION "
        "FROM VERIFACTU_LOGS ORDER BY CODIGO DESC");
    const char* titulos[][2] = {{"TIPOFACTURA", "Tipo Factura"}, {"IMPUESTO", "Impuesto"},
                                {"OBLIGADA", "Empresa obligada"}, {"MOTIVOEXENCION", "Motivo exención"},
                                {"IMPUESTO2", "Impuesto"}, {"EMPRESA_CIF", "Cif"}, {"DISPOSITIVO", "Dispositivo"},
                                {"FECHAMODIFICACION", "Fecha Logs"}};
    for (const auto& t : titulos) qryLogs->setTitulo(t[0], U(t[1]));
    // CODIGO orders the rows newest first but stays hidden.
    qryLogs->setVisible("CODIGO", false);
    gridLogs->setModel(qryLogs);
    pestanas->addTab(gridLogs, U(T::kPestanaHistorico));

    btnGrabar = new QPushButton(QStringLiteral("Grabar"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(pestanas, 1);
    todo->addLayout(botones);
    resize(820, 620);

    // Choosing Obligada also clears the motive, which Datos keeps only for a non-obligated
    // company.
    connect(rbObligada, &QRadioButton::clicked, this, [this] {
        Obligacion(true);
        cbMotivo->setCurrentIndex(-1);
    });
    connect(rbNoObligada, &QRadioButton::clicked, this, [this] { Obligacion(false); });
    connect(btnLetra, &QPushButton::clicked, this,
            [this] { edCif->setText(CompletarCifEmpresa(edCif->text(), RegionEmpresa.Pais)); });
    connect(btnBuscarCertificado, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Certificado digital"), edCertificado->text(),
                                                       QStringLiteral("Certificados (*.p12 *.pfx);;Todos (*)"));
        // A cancelled file dialog returns an empty name and leaves the path as it was.
        if (!f.isEmpty()) edCertificado->setText(f);
    });
    connect(btnGuardarCertificado, &QPushButton::clicked, this, [this] { GuardarCertificado(); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    // The row must exist before Cargar reads it; done removes it again if it is never saved.
    AsegurarFilaVerifactu(dm->datos, dm->transacion);
    Cargar();
}

void Tfrmconfiguraverifactu::Obligacion(bool obligada) {
    // The start date applies only to an obligated company, the motive only to one that is not.
    edFechaInicio->setEnabled(obligada);
    cbMotivo->setEnabled(!obligada);
}

void Tfrmconfiguraverifactu::Cargar() {
    const DatosConfigVerifactu d = LeerDatosConfigVerifactu(dm->datos, dm->transacion);
    // A checked button in an exclusive group cannot be unchecked, so exclusivity is off while both
    // are set; a stored value other than S or N, such as empty on a new row, then leaves neither
    // checked.
    grupo_->setExclusive(false);
    rbObligada->setChecked(d.obligada == "S");
    rbNoObligada->setChecked(d.obligada == "N");
    grupo_->setExclusive(true);
    // Anything but "S", empty included, enables the motive and disables the date.
    Obligacion(d.obligada == "S");
    // An invalid stored date is replaced by a fixed default date.
    edFechaInicio->setDate(d.fechaInicio.isValid() ? d.fechaInicio : QDate(2027, 1, 1));
    const int motivo = d.motivo.toInt();
    // Stored motives "1" to "5" map to indices 0 to 4, e.g. "3" selects index 2; empty (toInt
    // gives 0) or "7" leaves no selection.
    cbMotivo->setCurrentIndex(motivo >= 1 && motivo <= 5 ? motivo - 1 : -1);
    edNombre->setText(d.nombre);
    edCif->setText(d.cif);
    cbTipoFactura->setCurrentIndex(d.tipoFactura);
    cbImpuesto->setCurrentIndex(d.impuesto.isEmpty() ? -1 : cbImpuesto->findText(d.impuesto.trimmed()));
    // A stored tax missing from the list is appended and selected, so Datos, which reads the
    // current text, saves it unchanged.
    if (!d.impuesto.isEmpty() && cbImpuesto->currentIndex() < 0) {
        cbImpuesto->addItem(d.impuesto.trimmed());
        cbImpuesto->setCurrentIndex(cbImpuesto->count() - 1);
    }
    qryLogs->abrir();
    MostrarCertificado();
}

void Tfrmconfiguraverifactu::MostrarCertificado() {
    const QString cn = NombreEnFicheroCertificado({});
    // An empty CN is shown as Sin certificado.
    lbCertificado->setText(cn.isEmpty() ? QStringLiteral("Sin certificado") : "CN = " + cn);
}

DatosConfigVerifactu Tfrmconfiguraverifactu::Datos() const {
    DatosConfigVerifactu d;
    // Neither radio checked gives an empty value, and ComprobarConfigVerifactu decides whether
    // that is allowed.
    d.obligada = rbObligada->isChecked() ? "S" : rbNoObligada->isChecked() ? "N" : "";
    // A motive is kept only when not obligated and one is selected: index 2 gives "3", otherwise
    // empty.
    d.motivo = cbMotivo->currentIndex() >= 0 && d.obligada == "N" ? QString::number(cbMotivo->currentIndex() + 1) : QString();
    d.nombre = edNombre->text();
    d.cif = edCif->text();
    d.impuesto = cbImpuesto->currentText();
    // Any index other than 1, including -1, is saved as 0.
    d.tipoFactura = cbTipoFactura->currentIndex() == 1 ? 1 : 0;
    // A non-obligated company gets a null start date.
    d.fechaInicio = d.obligada == "S" ? edFechaInicio->date() : QDate();
    return d;
}

bool Tfrmconfiguraverifactu::Grabar() {
    const DatosConfigVerifactu d = Datos();
    // A failed check yields the message to show, and nothing is saved.
    if (const auto falla = ComprobarConfigVerifactu(d)) {
        MostrarMensaje(*falla, tmError, bmOk);
        return false;
    }
    if (MostrarMensajeAeat(U(T::kConfirmar), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    try {
        // The computer's name is saved with the settings.
        GrabarConfigVerifactu(dm->datos, dm->transacion, d, DameNombreOrdenador());
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    // The history is reopened after the save so the grid shows what is now stored.
    qryLogs->abrir();
    return true;
}

bool Tfrmconfiguraverifactu::GuardarCertificado() {
    const QString fichero = edCertificado->text().trimmed();
    // A blank path or a name that cannot be read with the passphrase both count as a file that
    // does not open.
    if (fichero.isEmpty() || NombreCertificadoP12(fichero, edClaveCertificado->text()).isEmpty()) {
        MostrarMensaje(U(T::kCertificadoNoAbre), tmError, bmOk);
        return false;
    }
    try {
        // The office's key is made here only while no mail password depends on one already.
        Consulta q(dm->datos, dm->transacion, "SELECT FIRST 1 M_CLAVE FROM EMPRESA");
        // The key is created when EMPRESA has no row or its M_CLAVE is blank; otherwise the
        // existing one is used.
        const bool crear = !q.abrirPrimera() || q.campo(0).asString().trimmed().isEmpty();
        GrabarCertificadoVerifactu({}, fichero, edClaveCertificado->text(), LlaveInstalacion({}, crear));
    } catch (const std::exception& e) {
        // An ErrorClaveCorreo shows its own message; any other exception shows its what() text
        // decoded as UTF-8.
        const auto* c = dynamic_cast<const ErrorClaveCorreo*>(&e);
        MostrarMensaje(c ? c->mensaje() : QString::fromUtf8(e.what()), tmError, bmOk);
        return false;
    }
    // The passphrase is cleared only on success; after a failure it stays for another try.
    edClaveCertificado->clear();
    MostrarCertificado();
    MostrarMensaje(U(T::kCertificadoGuardado) + NombreEnFicheroCertificado({}), tmInformacion, bmOk);
    return true;
}

void Tfrmconfiguraverifactu::done(int r) {
    // Settings never saved leave no row: the register stays switched off.
    try {
        DescartarConfigSinGrabar(dm->datos, dm->transacion);
    } catch (const ErrorBD& e) {
        // A failed discard is reported, but the dialog still closes.
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
    QDialog::done(r);
}

void AbrirConfiguracionVerifactu() {
    // The dialog lives on the stack, and the call returns when it closes.
    Tfrmconfiguraverifactu w;
    w.exec();
}
