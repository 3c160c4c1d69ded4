/*
 * Dialog that collects community, owner and issue-date ranges, languages, a template and a "no
 * mail" option into a FiltroCircular. Generar passes RunCircular's result to
 * ejecutarInformeMaestro for the word processor. EnviarMail gathers the selected owners' codes and
 * opens the mail window. The chosen template is converted to PDF inside the window's own temporary
 * folder and shown in the viewer. The first preview runs on first show, later ones when the
 * template changes. The destructor closes the PDF and removes the folder.
 */
#include "uCircular.h"
#include "CampoBuscador.h"
#include "CampoFecha.h"
#include "InformePersonalizado.h"
#include "LibreOffice.h"
#include "PaqueteDocx.h"
#include "uBuscaComu.h"
#include "uEnvioMailWord.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utildb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// The date that stands for "no date": it is the editors' minimum and the value they start at.
const QDate kFechaVacia(1899, 12, 30);

QDateEdit* fecha(QWidget* padre, const char* nombre) {
    auto* d = new CampoFecha(padre);
    d->setObjectName(nombre);
    d->setCalendarPopup(true);
    d->setMinimumDate(kFechaVacia);
    // QDateEdit shows the special value text when the date equals the minimum, so an unset date is
    // shown as a blank.
    d->setSpecialValueText(" ");
    d->setDate(kFechaVacia);
    return d;
}
}  // namespace

TfrmCircular::TfrmCircular(bool devueltos, QWidget* parent) : QDialog(parent), devueltos_(devueltos) {
    setObjectName(devueltos ? "frmCircularDevueltos" : "frmCircular");
    setWindowTitle(devueltos ? "Circular recibos devueltos" : T("Emisión circular recibos pendientes"));
    // The folder is created before any widget, because every preview is written into it.
    carpeta_ = TemporalesDocumentos::NuevaCarpeta("circular");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    FilaConBuscador(this, f, edComunidadDesde, "edComunidadDesde", "Desde la comunidad", BuscarNombreComunidad);
    FilaConBuscador(this, f, edComunidadHasta, "edComunidadHasta", "Hasta la comunidad", BuscarNombreComunidad);
    FilaConBuscador(this, f, edPropietarioDesde, "edPropietarioDesde", "Desde el Propietario", BuscarNombrePropietario);
    FilaConBuscador(this, f, edPropietarioHasta, "edPropietarioHasta", "Hasta el Propietario", BuscarNombrePropietario);
    edFechaDesde = fecha(this, "edFechaDesde");
    edFechaHasta = fecha(this, "edFechaHasta");
    f->addRow(T("Desde Fecha Emisión"), edFechaDesde);
    f->addRow(T("Hasta Fecha Emisión"), edFechaHasta);
    lstIdiomas = new QListWidget(this);
    lstIdiomas->setObjectName("lstIdiomas");
    for (const char* i : {"Español", "Catalan", "Aleman", "Frances", "Ingles", "Portugues", "Ruso"}) {
        auto* it = new QListWidgetItem(T(i), lstIdiomas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Every language starts ticked, so by default no owner is left out because of language.
        it->setCheckState(Qt::Checked);
    }
    f->addRow("Propietarios con idioma preferente en:", lstIdiomas);
    cbPlantilla = new QComboBox(this);
    cbPlantilla->setObjectName("cbPlantilla");
    {
        // The templates offered use the same filters as the returned-receipt and debtor kinds in
        // ReglasPlantillas. The text is DESCRIP; the data is NOMBRECORTO, and that is what
        // Generar, EnviarMail and Previsualizar use.
        Consulta q(dm->dbinformes, dm->transacion,
                   devueltos ? "SELECT DESCRIP, NOMBRECORTO FROM LIST_INFORME WHERE CODFUENTE = 48 ORDER BY DESCRIP"
                             : "SELECT DESCRIP, NOMBRECORTO FROM LIST_INFORME WHERE CODFUENTE = 34 AND CODLISTADO <> 68 "
                               "ORDER BY DESCRIP");
        q.open();
        while (q.next()) cbPlantilla->addItem(q.campo(0).asString().trimmed(), q.campo(1).asString().trimmed());
    }
    f->addRow("Seleccione una plantilla", cbPlantilla);
    pdf = new QPdfDocument(this);
    visor = new QPdfView(this);
    visor->setObjectName("visor");
    visor->setDocument(pdf);
    visor->setMinimumHeight(300);
    v->addWidget(visor, 1);
    chkSinMail = new QCheckBox(devueltos ? "Solo los que no tiene mail" : "Solo los que no tienen mail", this);
    chkSinMail->setObjectName("chkSinMail");
    v->addWidget(chkSinMail);
    auto* botones = new QHBoxLayout;
    btnGenerar = new QPushButton("&Generar Word", this);
    btnMail = new QPushButton("&Enviar por mail", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    for (auto* b : {btnGenerar, btnMail, btnCerrar}) botones->addWidget(b);
    v->addLayout(botones);
    connect(btnGenerar, &QPushButton::clicked, this, &TfrmCircular::Generar);
    connect(btnMail, &QPushButton::clicked, this, &TfrmCircular::EnviarMail);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
    connect(cbPlantilla, &QComboBox::currentIndexChanged, this, [this] {
        // No preview runs before the window has been shown; showEvent makes the first one.
        if (mostrada_) Previsualizar();
    });
}

TfrmCircular::~TfrmCircular() {
    // The loaded PDF is closed before its folder is removed, so the file is no longer held open.
    pdf->close();
    QDir(carpeta_).removeRecursively();
}

void TfrmCircular::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show previews and sets focus; later show events do nothing here.
    if (!mostrada_) {
        mostrada_ = true;
        edComunidadDesde->setFocus();
        Previsualizar();
    }
}

FiltroCircular TfrmCircular::filtro() const {
    FiltroCircular f;
    f.comunidadDesde = edComunidadDesde->text();
    f.comunidadHasta = edComunidadHasta->text();
    f.propietarioDesde = edPropietarioDesde->text();
    f.propietarioHasta = edPropietarioHasta->text();
    // The minimum date becomes a null QDate, so an untouched editor sets no limit.
    f.fechaDesde = edFechaDesde->date() == kFechaVacia ? QDate() : edFechaDesde->date();
    f.fechaHasta = edFechaHasta->date() == kFechaVacia ? QDate() : edFechaHasta->date();
    for (int i = 0; i < lstIdiomas->count(); ++i)
        if (lstIdiomas->item(i)->checkState() == Qt::Checked) f.idiomas << lstIdiomas->item(i)->text();
    f.soloSinMail = chkSinMail->isChecked();
    f.devueltos = devueltos_;
    return f;
}

bool TfrmCircular::plantillaElegida() {
    // The combo text is empty when no template of this kind exists.
    if (!cbPlantilla->currentText().trimmed().isEmpty()) return true;
    MostrarMensaje("Debe indicar el nombre de la plantilla", tmInformacion, bmOk);
    return false;
}

void TfrmCircular::Generar() {
    if (!plantillaElegida()) return;
    const RunDocumento r = RunCircular(filtro());
    try {
        // Only ErrorPlantilla is caught and shown as a message; any other exception goes on to the
        // caller.
        ejecutarInformeMaestro(cbPlantilla->currentData().toString(), r.maestra, r.where, false, r.parametros);
    } catch (const ErrorPlantilla& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
}

void TfrmCircular::EnviarMail() {
    if (!plantillaElegida()) return;
    const FiltroCircular f = filtro();
    QStringList codigos;
    for (int c : PropietariosMailCircular(f)) codigos << QString::number(c);
    // FechaDesdeSQL and FechaHastaSQL are set in ISO form, from
    // FechaDesdeCircular/FechaHastaCircular of the chosen dates, before the mail window is opened.
    FechaDesdeSQL = FechaDesdeCircular(f.fechaDesde).toString(Qt::ISODate);
    FechaHastaSQL = FechaHastaCircular(f.fechaHasta).toString(Qt::ISODate);
    // The document kind follows the window: returned-receipt letters for the devueltos window,
    // pending ones otherwise.
    AbrirEnvioMailWord(codigos, cbPlantilla->currentData().toString().trimmed(),
                       devueltos_ ? TiposDocumentoMail::kDevuelto : TiposDocumentoMail::kPendiente);
}

void TfrmCircular::Previsualizar() {
    const QString corto = cbPlantilla->currentData().toString();
    if (cbPlantilla->currentText().trimmed().isEmpty()) return;
    try {
        Consulta q(dm->dbinformes, dm->transacion, "SELECT CODLISTADO FROM LIST_INFORME WHERE NOMBRECORTO = :N");
        q.bind("N", corto);
        // The template is found by its short name. If no row matches, or PlantillaEnPdf returns no
        // file, the viewer keeps its current document.
        if (!q.abrirPrimera()) return;
        const QString salida = PlantillaEnPdf(q.campo(0).asInt(), carpeta_);
        if (salida.isEmpty()) return;
        pdf->close();
        pdf->load(salida);
    } catch (const std::exception& e) {
        // Any std::exception is only logged, so a failed preview never interrupts the window.
        qWarning("%s", e.what());
    }
}

void AbrirCircularPendientes() {
    // The window lives on the stack, so its folder is removed as soon as exec returns.
    TfrmCircular w;
    w.exec();
}

void AbrirCircularDevueltos() {
    TfrmCircularDevueltos w;
    w.exec();
}
