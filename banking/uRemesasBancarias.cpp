/*
 * A maintenance window lists the grouped bank remittances, newest first, and a second grid shows
 * the receipts of the selected one. Its buttons create a remittance, apply its payments, print it
 * and generate its SEPA file. The creation dialog shows the candidate remittances for a charge
 * date with check boxes and passes the ticked ones to CrearRemesaBancaria. The presenter dialog
 * prefills the company's presenter data, writes it with ActualizarRemesa and gives its concept
 * back to GenerarFichero. The rule calls run through intentar, which turns their errors into
 * messages.
 */
#include "uRemesasBancarias.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "Permisos.h"
#include "defines.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uFicheroSepa.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TextosRemesasBancarias;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Sets the titles first, then hides the listed fields. Both act on the list's current model.
void titulos(DatosLista* d, const std::vector<std::pair<const char*, const char*>>& t, const QStringList& ocultos) {
    for (const auto& [campo, titulo] : t) d->origen()->setTitulo(campo, T(titulo));
    for (const auto& c : ocultos) d->origen()->setVisible(c, false);
}

// Runs a rule: its refusal or the database's error is told; false then.
bool intentar(const std::function<void()>& f) {
    // The catches run from the rules' own error to the database's error to any std::exception.
    // Anything else propagates to the caller.
    try {
        f();
        return true;
    } catch (const ErrorDomiciliados& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
    return false;
}
}  // namespace

TfrmRemesasBancarias::TfrmRemesasBancarias(QWidget* parent) : TwndMantenimiento2SQL(parent) {
    setObjectName("frmRemesasBancarias");
    setWindowTitle(T(kTitulo));
    resize(1000, 700);
    // CODIGO descending puts the newest remittance first.
    qryDatos->setSql("SELECT CODIGO, TEXTO, BANCO, FECHAEMISION, FECHACARGO, APLICADO_DOMI FROM REMESAS_BANCARIAS "
                     "ORDER BY CODIGO DESC");
    qryDatos->setCampoClave("CODIGO");
    IBUpdateSQL1->DeleteSQL = "DELETE FROM REMESAS_BANCARIAS WHERE CODIGO = :OLD_CODIGO";
    // :CODIGO is the selected remittance. Receipts are grouped by community, then by property.
    qryDatos2->setSql("SELECT V.CODRECAUDACION, V.APEYNOM, V.DESCOMUNIDAD, V.DEPARTAMENTO, V.REFRECIBO, V.EUROIMPORTE, "
                      "V.AEUROIMPORTE, C.NIF FROM VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD "
                      "WHERE V.CODREMESA_BANCARIA = :CODIGO ORDER BY V.CODCOMUNIDAD, V.DEPARTAMENTO");
    qryDatos2->setCampoClave("CODRECAUDACION");
    // Both lists are reset before filling. The receipt fields keep the V. alias of the join above.
    Campos = TCampos{};
    Campos[0] = {"TEXTO", "Texto de la remesa"};
    Campos2 = TCampos{};
    Campos2[0] = {"V.APEYNOM", "Nombre del propietario"};
    Campos2[1] = {"V.DESCOMUNIDAD", "Nombre de la comunidad"};
    Campos2[2] = {"V.DEPARTAMENTO", "Propiedad"};
    setSiempre(dxBarLargeButton2, false);
    setSiempre(dxBarLargeButton7, false);
    // The receipts of a remittance are read-only here, so their add, modify and delete buttons are
    // hidden.
    btnAlta2->hide();
    btnModi2->hide();
    btnBorrar2->hide();
    btnGenerar = new QToolButton(dxBarManager1);
    btnGenerar->setObjectName("btnGenerar");
    btnGenerar->setText("Generar fichero");
    btnGenerar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnGenerar->setFocusPolicy(Qt::NoFocus);
    // The button is inserted before the bar's last action, so it sits just ahead of the last
    // button.
    dxBarManager1->insertWidget(dxBarManager1->actions().last(), btnGenerar);
    // The list is refreshed after the creation dialog closes, whether or not it was accepted, and
    // the current row is kept.
    Rebind(dxBarLargeButton1, this, [this] {
        AbrirAltaRemesaBancaria();
        Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    });
    Rebind(dxBarLargeButton8, this, [this] { Pagos(); });
    Rebind(dxBarLargeButton9, this, [this] { Imprimir(); });
    connect(btnGenerar, &QToolButton::clicked, this, [this] { GenerarFichero(); });
}

void TfrmRemesasBancarias::AbrirListas() {
    qryDatos->open();
    titulos(qryDatos,
            {{"TEXTO", "Texto de la remesa"}, {"BANCO", "Banco-Oficina"}, {"FECHAEMISION", "Fecha Emisión"},
             {"FECHACARGO", "Fecha Cargo"}, {"APLICADO_DOMI", "Aplicado"}},
            {"CODIGO"});
    titulos(qryDatos2,
            {{"APEYNOM", "Apellidos y Nombre"}, {"DESCOMUNIDAD", "Comunidad"}, {"DEPARTAMENTO", "Propiedad"},
             {"REFRECIBO", "Ref.Recibo"}, {"EUROIMPORTE", "Importe"}, {"AEUROIMPORTE", "Cobrado"}},
            {"CODRECAUDACION", "NIF"});
}

int TfrmRemesasBancarias::GrupoActual() const {
    // Returns 0 with no open list or no current row. Every caller treats a value of 0 or less as
    // "nothing selected".
    if (!qryDatos->activo() || qryDatos->fila() < 0) return 0;
    return qryDatos->valor("CODIGO").toInt();
}

void TfrmRemesasBancarias::Pagos() {
    const int g = GrupoActual();
    if (g <= 0) return;
    if (Prohibido(Permiso::DarPagos)) {
        MostrarMensaje(T(kSinPermisoPagos), tmAtencion, bmOk);
        return;
    }
    // Trimmed so that a padded "S" still counts as already applied.
    if (qryDatos->valor("APLICADO_DOMI").toString().trimmed() == "S") {
        MostrarMensaje(T(TextosDomiciliados::kYaAplicada), tmConfirmacion, bmOk);
        return;
    }
    if (MostrarMensaje(T(TextosDomiciliados::kConfirmarPagos), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // A refused or failed application stops here, with no refresh and no success message.
    if (!intentar([&] { AplicarCobrosAgrupada(g); })) return;
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    // The cash-control and journal windows are told to refresh as well.
    RefrescarVentana(Entradas::kVentanaControlCaja);
    RefrescarVentana(Entradas::kVentanaDiario);
    MostrarMensaje(T(TextosDomiciliados::kPagosAplicados), tmInformacion, bmOk);
}

void TfrmRemesasBancarias::Imprimir() {
    const int g = GrupoActual();
    if (g <= 0) return;
    // Yes selects the layout discobancarioAgrupado2, and No selects discobancarioAgrupado.
    const bool porComunidad = MostrarMensaje(T(kUnaPagina), tmConfirmacion, bmSi | bmNo) == mrSi;
    Proteger([&] {
        // CUANTOSDOMI counts receipts that have a non-blank bank and are still owed, comparing
        // whole cents. For example, 10.005 owed against 10.00 paid gives TRUNC 1000 against 1000,
        // so that receipt is not counted.
        Consulta grupo(dm->datos, dm->transacion,
                       "SELECT B.*, (SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODREMESA_BANCARIA = B.CODIGO AND "
                       "TRIM(COALESCE(V.BANCO, '')) <> '' AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > "
                       "TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)) AS CUANTOSDOMI FROM REMESAS_BANCARIAS B "
                       "WHERE B.CODIGO = :G");
        grupo.bind("G", g);
        Consulta recibos(dm->datos, dm->transacion,
                         "SELECT V.*, C.NIF AS NIF_COMUNIDAD FROM VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = "
                         "V.CODCOMUNIDAD WHERE V.CODREMESA_BANCARIA = :G ORDER BY V.CODCOMUNIDAD, V.DEPARTAMENTO");
        recibos.bind("G", g);
        TfrmImprimir imp;
        // The two queries are published under the source names fsDatos and fsVolunta, which the
        // layouts read.
        FuenteConsulta fg(grupo), fv(recibos);
        imp.Publicar("fsDatos", fg);
        imp.Publicar("fsVolunta", fv);
        imp.Mostrar(porComunidad ? "discobancarioAgrupado2" : "discobancarioAgrupado", this);
    });
}

void TfrmRemesasBancarias::GenerarFichero() {
    const int g = GrupoActual();
    if (g <= 0) return;
    bool aceptado = false;
    // The presenter dialog returns the trimmed concept. Cancelling it leaves aceptado false and
    // ends the generation.
    const QString concepto = AbrirPresentadorSepa(g, qryDatos->valor("FECHAEMISION").toDate(), aceptado);
    if (!aceptado) return;
    std::optional<QString> sinBic;
    // Stops on a rule error, or when AvisarBancoSinBic answers true for the result of
    // ComprobarBicAgrupada. In either case no file is chosen.
    if (!intentar([&] { sinBic = ComprobarBicAgrupada(g); }) || AvisarBancoSinBic(sinBic)) return;
    const QString elegido = ElegirFicheroSepa(this);
    // An empty path means the file choice was cancelled.
    if (elegido.isEmpty()) return;
    QString hecho;
    if (!intentar([&] { hecho = GenerarFicheroAgrupado(g, concepto, elegido); })) return;
    // The text returned by the generation is appended to the "generated" message.
    MostrarMensaje(T(TextosDomiciliados::kGenerado) + hecho, tmInformacion, bmOk);
}

// ---- Creation --------------------------------------------------------------------------------

TfrmAltaRemesaBancaria::TfrmAltaRemesaBancaria(QWidget* parent) : QDialog(parent) {
    // A dialog for a new grouped remittance. It collects the texts and dates, shows the existing
    // remittances for the chosen charge date, and lets the user tick which ones to include.
    setObjectName("frmAltaRemesaBancaria");
    setWindowTitle(T(TextosRemesasBancarias::kTituloAlta));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    cbSeparar = new QComboBox(this);
    cbSeparar->setObjectName("cbSeparar");
    // Item order matters: GrabarClick reads index 0 ("Si") as "separate banks".
    cbSeparar->addItems({"Si", "No"});
    lbSeparar = new QLabel("Separar Bancos", this);
    f->addRow(lbSeparar, cbSeparar);
    edFechaCargo = new CampoFecha(QDate::currentDate(), this);
    edFechaCargo->setObjectName("edFechaCargo");
    edFechaCargo->setCalendarPopup(true);
    edFechaCargo->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha de Cargo", edFechaCargo);
    edFechaEmision = new CampoFecha(QDate::currentDate(), this);
    edFechaEmision->setObjectName("edFechaEmision");
    edFechaEmision->setCalendarPopup(true);
    edFechaEmision->setDisplayFormat("dd/MM/yyyy");
    f->addRow("Fecha de Emision", edFechaEmision);
    edTexto = new QLineEdit(this);
    edTexto->setObjectName("edTexto");
    edTexto->setMaxLength(100);
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    f->addRow("Texto de la Remesa", edTexto);
    v->addLayout(f);
    v->addWidget(new QLabel("Remesas existentes con la fecha de cargo indicada", this));
    // All cells are read-only. Only column 0 becomes checkable, through the item flags set in
    // CargarRemesas.
    grRemesas = new QTableWidget(0, 5, this);
    grRemesas->setObjectName("grRemesas");
    grRemesas->setHorizontalHeaderLabels({"Seleccionado", "Cargo", "Comunidad", "Remesa", "Banco-Sucursal"});
    grRemesas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grRemesas->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grRemesas, 1);
    auto* b = new QHBoxLayout;
    btnMarcar = new QPushButton("Marcar Todos", this);
    btnDesmarcar = new QPushButton("Desmarcar Todos", this);
    btnGrabar = new QPushButton("&Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnCerrar = new QPushButton("&Cerrar", this);
    for (QPushButton* p : {btnMarcar, btnDesmarcar}) b->addWidget(p);
    b->addStretch();
    b->addWidget(btnGrabar);
    b->addWidget(btnCerrar);
    v->addLayout(b);
    // Outside Spain the choice is fixed at "No" and hidden, so separarBancos is always false
    // there.
    if (RegionEmpresa.Pais != T("España")) {
        cbSeparar->setCurrentIndex(1);
        cbSeparar->hide();
        lbSeparar->hide();
    }
    // Assumes every row has an item in column 0, which CargarRemesas creates for each row.
    auto marcar = [this](bool si) {
        for (int i = 0; i < grRemesas->rowCount(); ++i) grRemesas->item(i, 0)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
    };
    connect(btnMarcar, &QPushButton::clicked, this, [marcar] { marcar(true); });
    connect(btnDesmarcar, &QPushButton::clicked, this, [marcar] { marcar(false); });
    // Each new charge date reloads the candidates, which drops any ticks already made.
    connect(edFechaCargo, &QDateEdit::dateChanged, this, [this] { CargarRemesas(); });
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmAltaRemesaBancaria::GrabarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    CargarRemesas();
    edFechaCargo->setFocus();
}

void TfrmAltaRemesaBancaria::CargarRemesas() {
    // The grid and candidatas_ are both cleared first, so a failed query leaves them empty and
    // still in step. GrabarClick relies on row i matching candidatas_[i].
    grRemesas->setRowCount(0);
    candidatas_.clear();
    if (!Proteger([&] { candidatas_ = RemesasCandidatas(edFechaCargo->date()); })) return;
    grRemesas->setRowCount(int(candidatas_.size()));
    for (int i = 0; i < candidatas_.size(); ++i) {
        const RemesaCandidata& c = candidatas_[i];
        auto* marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        marca->setCheckState(Qt::Unchecked);
        grRemesas->setItem(i, 0, marca);
        grRemesas->setItem(i, 1, new QTableWidgetItem(c.cargo.toString("dd/MM/yyyy")));
        grRemesas->setItem(i, 2, new QTableWidgetItem(c.comunidadNombre));
        grRemesas->setItem(i, 3, new QTableWidgetItem(c.texto));
        grRemesas->setItem(i, 4, new QTableWidgetItem(c.cuenta));
    }
}

void TfrmAltaRemesaBancaria::GrabarClick() {
    AltaRemesaBancaria a;
    a.texto = edTexto->text();
    a.emision = edFechaEmision->date();
    a.cargo = edFechaCargo->date();
    a.separarBancos = cbSeparar->currentIndex() == 0;
    // Ticked rows are matched to candidates by index. For example, ticking rows 0 and 2 of three
    // sends candidatas_[0] and candidatas_[2].
    for (int i = 0; i < grRemesas->rowCount(); ++i)
        if (grRemesas->item(i, 0)->checkState() == Qt::Checked) a.marcadas << candidatas_[i];
    ResultadoAltaRemesa r;
    try {
        r = CrearRemesaBancaria(a);
    } catch (const ErrorDomiciliados& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        // Only the "no text" refusal moves focus, to the text field. Every error leaves the dialog
        // open.
        if (e.texto() == T(kSinTexto)) edTexto->setFocus();
        return;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // The result's own message is shown before the dialog closes as accepted.
    MostrarMensaje(r.mensaje, tmInformacion, bmOk);
    accept();
}

// ---- Presenter -------------------------------------------------------------------------------

TfrmPresentadorSepa::TfrmPresentadorSepa(QWidget* parent) : QDialog(parent) {
    // Field lengths are 9 for Cif, 40 for Nombre, 3 for Sufijo and 140 for Concepto. All but
    // Sufijo get the upper-case validator.
    setObjectName("frmPresentadorSepa");
    setWindowTitle(T(kTituloPresentador));
    auto* v = new QVBoxLayout(this);
    auto* g1 = new QGroupBox("Datos del Presentador del fichero ", this);
    auto* f1 = new QFormLayout(g1);
    edCif = new QLineEdit(g1);
    edCif->setObjectName("edCif");
    edCif->setMaxLength(9);
    edCif->setValidator(new ValidadorMayusculas(edCif));
    edNombre = new QLineEdit(g1);
    edNombre->setObjectName("edNombre");
    edNombre->setMaxLength(40);
    edNombre->setValidator(new ValidadorMayusculas(edNombre));
    edSufijo = new QLineEdit(g1);
    edSufijo->setObjectName("edSufijo");
    edSufijo->setMaxLength(3);
    f1->addRow("Cif", edCif);
    f1->addRow("Nombre", edNombre);
    f1->addRow("Sufijo", edSufijo);
    v->addWidget(g1);
    auto* g2 = new QGroupBox(T("Descripción del concepto"), this);
    auto* f2 = new QFormLayout(g2);
    edConcepto = new QLineEdit(g2);
    edConcepto->setObjectName("edConcepto");
    edConcepto->setMaxLength(140);
    edConcepto->setValidator(new ValidadorMayusculas(edConcepto));
    f2->addRow("Concepto", edConcepto);
    v->addWidget(g2);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("&Cancelar", this);
    h->addWidget(btnAceptar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    // Finishing the suffix jumps straight to the concept.
    connect(edSufijo, &QLineEdit::editingFinished, this, [this] { edConcepto->setFocus(); });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmPresentadorSepa::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The presenter fields start from the company's stored data, trimmed. The concept starts from
    // DamePeriodoCuota(0, today).
    const DatosPresentador d = LeerPresentadorEmpresa();
    edCif->setText(d.nif.trimmed());
    edNombre->setText(d.nombre.trimmed());
    edSufijo->setText(d.sufijo.trimmed());
    edConcepto->setText(DamePeriodoCuota(0, QDate::currentDate()));
    edCif->setFocus();
}

void TfrmPresentadorSepa::AceptarClick() {
    const QLineEdit* campos[] = {edCif, edNombre, edSufijo, edConcepto};
    const char* textos[] = {kSinCif, kSinNombre, kSinSufijo, kSinConcepto};
    // Fields are checked in screen order. The first one that is blank after trimming is reported
    // and focused.
    for (int i = 0; i < 4; ++i)
        if (campos[i]->text().trimmed().isEmpty()) {
            MostrarMensaje(T(textos[i]), tmError, bmOk);
            const_cast<QLineEdit*>(campos[i])->setFocus();
            return;
        }
    DatosPresentador d;
    // The untrimmed texts are written. The concept is not stored; AbrirPresentadorSepa returns it.
    d.nif = edCif->text();
    d.nombre = edNombre->text();
    d.sufijo = edSufijo->text();
    // The dialog closes only when ActualizarRemesa succeeds.
    if (intentar([&] { ActualizarRemesa(codigo, d); })) accept();
}

// ---- Entries ---------------------------------------------------------------------------------

void AbrirRemesasBancarias() {
    // The lists open and BorrarRemesasSinUso runs inside one Proteger call. If either fails, the
    // window is never shown.
    TfrmRemesasBancarias w;
    w.FormTipo = ftMantenimiento;
    if (!Proteger([&] {
            w.AbrirListas();
            BorrarRemesasSinUso();
        }))
        return;
    w.exec();
}

void AbrirAltaRemesaBancaria() {
    TfrmAltaRemesaBancaria w;
    w.exec();
}

QString AbrirPresentadorSepa(int codigo, const QDate&, bool& aceptado) {
    TfrmPresentadorSepa w;
    w.codigo = codigo;
    // The date parameter is unnamed here and goes unused. An empty concept is returned on cancel.
    aceptado = w.exec() == QDialog::Accepted;
    return aceptado ? w.edConcepto->text().trimmed() : QString();
}
