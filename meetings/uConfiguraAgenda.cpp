/*
 * Builds the agenda settings window over one row of qryDatos: seven day check boxes, start and end
 * hour lists and two minute spin boxes, each bound to one column. The row can only be read and
 * modified, since insert, delete, search, print and navigation actions are hidden and disabled.
 * Comprobar checks the pair of hours through ReglasAgenda before a save, and every save ends by
 * refreshing the window named "frmAgenda".
 */
#include "uConfiguraAgenda.h"
#include "DatasetEditable.h"
#include "PaginasRegistro.h"
#include "ReglasAgenda.h"
#include "utiles.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Each entry pairs a column name, which also gives the check box its object name (for example
// "cbLUNES"), with the label shown.
const char* const kDias[7][2] = {{"LUNES", "Lunes"},   {"MARTES", "Martes"}, {"MIERCOLES", "Miercoles"},
                                 {"JUEVES", "Jueves"}, {"VIERNES", "Viernes"}, {"SABADO", "Sabado"},
                                 {"DOMINGO", "Domingo"}};
}

TfrmConfiguraAgenda::TfrmConfiguraAgenda(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmConfiguraAgenda");
    setWindowTitle(T("Configuración de la Agenda"));
    for (QAction* a : {btnInsert, btnDelete, bBuscar, bimprimir, banterior, bsiguiente}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    qryDatos->setSelectSql(SqlAgenda::kConfiguracion);
    qryDatos->setModifySql(SqlAgenda::kModificarConfiguracion);
    qryDatos->setCampoClave("CODIGO");

    auto* l = new QVBoxLayout(Panel3);
    auto* gDias = new QGroupBox(T("Dias laborables"), Panel3);
    auto* ld = new QHBoxLayout(gDias);
    for (int i = 0; i < 7; ++i) {
        cbDia[i] = new QCheckBox(T(kDias[i][1]), gDias);
        cbDia[i]->setObjectName(QString("cb") + kDias[i][0]);
        dsDatos->casilla(cbDia[i], kDias[i][0]);
        ld->addWidget(cbDia[i]);
    }
    l->addWidget(gDias);

    auto* f = new QFormLayout;
    cbHoraInicio = new QComboBox(Panel3);
    cbHoraInicio->setObjectName("cbHoraInicio");
    // Each item carries the hour text as both label and data, so the value stored is the same
    // string the list shows.
    for (const QString& h : ReglasAgenda::HorasInicio()) cbHoraInicio->addItem(h, h);
    new EnlaceLista(cbHoraInicio, *qryDatos, "HORAINICIO");
    cbHoraFin = new QComboBox(Panel3);
    cbHoraFin->setObjectName("cbHoraFin");
    for (const QString& h : ReglasAgenda::HorasFin()) cbHoraFin->addItem(h, h);
    new EnlaceLista(cbHoraFin, *qryDatos, "HORAFIN");
    setControlCampo("HORAINICIO", cbHoraInicio);
    setControlCampo("HORAFIN", cbHoraFin);
    spIntervaloCitas = new QSpinBox(Panel3);
    spIntervaloCitas->setObjectName("spIntervaloCitas");
    enlazarNumero(spIntervaloCitas, "INTERVALO_CITAS");
    spIntervalo = new QSpinBox(Panel3);
    spIntervalo->setObjectName("spIntervalo");
    enlazarNumero(spIntervalo, "INTERVALO");
    f->addRow("Hora inicio de trabajo", cbHoraInicio);
    f->addRow("Hora Fin de trabajo", cbHoraFin);
    f->addRow(T("Tiempo de duración por consulta ( en minutos )"), spIntervaloCitas);
    f->addRow("Mostrar el tiempo en la agenda ( en minutos )", spIntervalo);
    l->addLayout(f);
    l->addStretch();
}

// A whole number of minutes, 5 to 180, written into the row as it changes.
void TfrmConfiguraAgenda::enlazarNumero(QSpinBox* sp, const QString& campo) {
    sp->setRange(5, 180);
    sp->setSingleStep(5);
    setControlCampo(campo, sp);
    // The flag is shared by the two lambdas below. While a row value is being shown, the spin
    // box's own valueChanged is ignored, so loading a row never writes back into it.
    auto mostrando = std::make_shared<bool>(false);
    auto mostrar = [this, sp, campo, mostrando] {
        if (!qryDatos->activo() || qryDatos->fila() < 0) return;
        const QVariant v = qryDatos->valor(campo);
        *mostrando = true;
        // A null column shows the minimum, 5, but the row stays null until the user changes the
        // value.
        sp->setValue(v.isNull() ? sp->minimum() : v.toInt());
        *mostrando = false;
    };
    // State, data and current-row changes all re-read the column, so the spin box follows
    // whichever row is current.
    for (auto senal : {&DatasetEditable::estadoCambiado, &DatasetEditable::datosCambiados})
        connect(qryDatos, senal, sp, mostrar);
    connect(qryDatos, &DatasetEditable::filaCambiada, sp, mostrar);
    connect(sp, &QSpinBox::valueChanged, this, [this, campo, mostrando](int v) {
        if (*mostrando || !qryDatos->activo() || qryDatos->fila() < 0) return;
        // The row is written only when its value differs or is null. A row holding 30 while the
        // spin box shows 30 gets no write.
        if (qryDatos->valor(campo).toInt() != v || qryDatos->valor(campo).isNull()) qryDatos->setValor(campo, v);
    });
}

void TfrmConfiguraAgenda::Abrir() { AbrirDatos(); }

QVector<ErrorCampo> TfrmConfiguraAgenda::Comprobar() {
    // Only the first problem ComprobarHoras reports is returned, as an error attached to
    // HORAINICIO.
    if (auto e = ReglasAgenda::ComprobarHoras(qryDatos->valor("HORAINICIO").toString(),
                                              qryDatos->valor("HORAFIN").toString()))
        return {ErrorCampo{"HORAINICIO", *e, tmError}};
    return {};
}

void TfrmConfiguraAgenda::bPostClick() {
    // The base save runs first; the agenda refresh follows whatever the save came to.
    TfrmHijoM::bPostClick();
    RefrescarVentana("frmAgenda");
}

void AbrirConfiguraAgendaVentana() {
    auto* w = new TfrmConfiguraAgenda;
    TfrmEditorRegistros::AbrirModal(w, [w] { w->Abrir(); });
}
