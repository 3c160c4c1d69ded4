/*
 * An edit dialog for one bookable facility, backed by an editable dataset on AGENDA_INSTALA_TIPOS.
 * The constructor builds the form and the INSERT/UPDATE/DELETE statements, then either opens the
 * community's rows and inserts a new one with defaults and a code from a sequence, or opens one
 * existing row for editing. mostrar copies the row into the widgets. escribir checks the widgets,
 * writes them back, posts, applies and commits. Cerrar drops the changes instead.
 */
#include "uinstalaciones.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// The titles follow the order of ReglasInstalaciones::kDias, so index i is the same day in both
// lists.
const char* const kTitulosDias[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
}

QStringList ReglasInstalaciones::HorasInicio() {
    QStringList r;
    // The loop runs from minute 360 to minute 1440 in steps of 15: 360 gives "06:00", 375 gives
    // "06:15", and 1440 gives "24:00", which is 73 entries.
    for (int m = 6 * 60; m <= 24 * 60; m += 15) r << QString("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
    return r;
}

QStringList ReglasInstalaciones::HorasFin() {
    QStringList r = HorasInicio();
    // This keeps the same 73 entries with the same text at indexes 0..71 and swaps "24:00" for
    // "23:59". An index comparison therefore matches a time comparison.
    r.removeLast();
    r << "23:59";
    return r;
}

Tfrminstalaciones::Tfrminstalaciones(int comunidad, int codigo, bool nuevo, QWidget* parent) : QDialog(parent) {
    setObjectName("frminstalaciones");
    setWindowTitle("Instalaciones de la comunidad");
    // The dialogs live on the stack in NuevaInstalacion and EditarInstalacion, so they must not
    // delete themselves on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* pagina = new QTabWidget(this);
    auto* tipo = new QWidget;
    pagina->addTab(tipo, T("Tipo de Instalación"));
    auto* f = new QFormLayout(tipo);
    edDescripcion = new QLineEdit;
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(150);
    f->addRow(T("Descripción de la instalación"), edDescripcion);
    auto* grupo = new QGroupBox("Opciones de la agenda para reservar");
    auto* g = new QFormLayout(grupo);
    auto* dias = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        cbDias[i] = new QCheckBox(T(kTitulosDias[i]));
        cbDias[i]->setObjectName("cb" + ReglasInstalaciones::kDias[i]);
        dias->addWidget(cbDias[i]);
    }
    g->addRow("Dias que se puede reservar", dias);
    cbHoraInicio = new QComboBox;
    cbHoraInicio->addItems(ReglasInstalaciones::HorasInicio());
    cbHoraFin = new QComboBox;
    cbHoraFin->addItems(ReglasInstalaciones::HorasFin());
    g->addRow("Hora inicio ", cbHoraInicio);
    g->addRow("Hora Fin", cbHoraFin);
    seIntervalo = new QSpinBox;
    seIntervalo->setRange(5, 480);
    g->addRow("Tiempo por defecto reserva ( en minutos )", seIntervalo);
    seMaximo = new QSpinBox;
    // The spin box allows 0, but escribir stores at least 1.
    seMaximo->setRange(0, 99);
    g->addRow(T("Número máximo de reservas activas por propietario"), seMaximo);
    f->addRow(grupo);
    auto* botones = new QHBoxLayout;
    auto* bAceptar = new QPushButton("&Aceptar");
    auto* bCerrar = new QPushButton("&Cerrar");
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(pagina);
    l->addLayout(botones);
    connect(bAceptar, &QPushButton::clicked, this, &Tfrminstalaciones::Aceptar);
    connect(bCerrar, &QPushButton::clicked, this, &Tfrminstalaciones::Cerrar);

    qryInstalacion = new DatasetEditable(dm->datos, dm->transacion, this);
    const QString columnas =
        "CODCOMUNIDAD, DESCRIPCION, NOTAS, LUNES, MARTES, MIERCOLES, JUEVES, VIERNES, SABADO, DOMINGO, "
        "HORAINICIO, HORAFIN, INTERVALO, INTERVALO_CITAS, MAXIMO";
    QStringList valores, asignaciones;
    // For each column c this builds ":c" for VALUES and "c = :c" for SET, for example
    // ":DESCRIPCION" and "DESCRIPCION = :DESCRIPCION". The UPDATE also sets CODIGO and finds the
    // row by :OLD_CODIGO.
    for (const QString& c : columnas.split(", ")) {
        valores << ":" + c;
        asignaciones << c + " = :" + c;
    }
    qryInstalacion->setInsertSql("INSERT INTO AGENDA_INSTALA_TIPOS (CODIGO, " + columnas + ") VALUES (:CODIGO, " +
                                 valores.join(", ") + ")");
    qryInstalacion->setModifySql("UPDATE AGENDA_INSTALA_TIPOS SET CODIGO = :CODIGO, " + asignaciones.join(", ") +
                                 " WHERE CODIGO = :OLD_CODIGO");
    qryInstalacion->setDeleteSql("DELETE FROM AGENDA_INSTALA_TIPOS WHERE CODIGO = :OLD_CODIGO");
    qryInstalacion->setCampoClave("CODIGO");
    qryInstalacion->bind("CODCOMUNIDAD", comunidad);
    if (nuevo) {
        // A new facility gets its CODIGO from the AGENDA_INSTALA_TIPOS sequence and the defaults
        // of every day "S", 09:00 to 21:00, 60 minutes and 99 bookings.
        qryInstalacion->setSelectSql("select * from AGENDA_INSTALA_TIPOS\nwhere codcomunidad =:codcomunidad");
        qryInstalacion->open();
        qryInstalacion->insertar();
        auto q = dm->NuevaConsulta("SELECT NEXT VALUE FOR AGENDA_INSTALA_TIPOS FROM RDB$DATABASE");
        q->abrirPrimera();
        qryInstalacion->setValor("CODIGO", q->campo(0).asInt());
        qryInstalacion->setValor("CODCOMUNIDAD", comunidad);
        for (const QString& d : ReglasInstalaciones::kDias) qryInstalacion->setValor(d, "S");
        qryInstalacion->setValor("HORAINICIO", "09:00");
        qryInstalacion->setValor("HORAFIN", "21:00");
        qryInstalacion->setValor("INTERVALO_CITAS", 60);
        qryInstalacion->setValor("MAXIMO", 99);
    } else {
        qryInstalacion->setSelectSql(
            " select * from AGENDA_INSTALA_TIPOS  where codcomunidad =:codcomunidad and codigo=:codigo ");
        qryInstalacion->bind("CODIGO", codigo);
        qryInstalacion->open();
        // Editing starts only when the row exists; otherwise the dataset has no row and
        // EditarInstalacion returns without showing the dialog.
        if (qryInstalacion->fila() >= 0) qryInstalacion->editar();
    }
    mostrar();
}

Tfrminstalaciones::~Tfrminstalaciones() = default;

void Tfrminstalaciones::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDescripcion->setFocus();
}

void Tfrminstalaciones::mostrar() {
    // With no row, the widgets keep their defaults.
    if (qryInstalacion->fila() < 0) return;
    edDescripcion->setText(qryInstalacion->valor("DESCRIPCION").toString().trimmed());
    for (int i = 0; i < 7; ++i)
        cbDias[i]->setChecked(qryInstalacion->valor(ReglasInstalaciones::kDias[i]).toString() == "S");
    // A stored hour that is not in the list gives index -1, which leaves that box with no
    // selection.
    const int ini = cbHoraInicio->findText(qryInstalacion->valor("HORAINICIO").toString().trimmed());
    const int fin = cbHoraFin->findText(qryInstalacion->valor("HORAFIN").toString().trimmed());
    cbHoraInicio->setCurrentIndex(ini);
    cbHoraFin->setCurrentIndex(fin);
    const QVariant intervalo = qryInstalacion->valor("INTERVALO_CITAS");
    // A null interval shows as 60.
    seIntervalo->setValue(intervalo.isNull() ? 60 : intervalo.toInt());
    seMaximo->setValue(qryInstalacion->valor("MAXIMO").toInt());
}

bool Tfrminstalaciones::escribir() {
    if (edDescripcion->text().trimmed().isEmpty()) {
        MostrarMensaje("Debe indicar el tipo de instalacion", tmError, bmOk);
        edDescripcion->setFocus();
        return false;
    }
    // For example, a start of "09:00" (index 12) with an end of "09:00" (index 12) is refused. A
    // start of "24:00" (index 72) can never be before any end, since the highest end index is 72.
    if (cbHoraInicio->currentIndex() >= cbHoraFin->currentIndex()) {
        MostrarMensaje("La hora de inicio debe ser anterior a la hora fin", tmError, bmOk);
        return false;
    }
    qryInstalacion->setValor("DESCRIPCION", edDescripcion->text().trimmed());
    for (int i = 0; i < 7; ++i)
        qryInstalacion->setValor(ReglasInstalaciones::kDias[i], cbDias[i]->isChecked() ? "S" : "N");
    qryInstalacion->setValor("HORAINICIO", cbHoraInicio->currentText());
    qryInstalacion->setValor("HORAFIN", cbHoraFin->currentText());
    qryInstalacion->setValor("INTERVALO_CITAS", seIntervalo->value());
    // A maximum of 0 is stored as 1.
    qryInstalacion->setValor("MAXIMO", std::max(1, seMaximo->value()));
    try {
        // If posting, applying or committing fails, the message is shown and editar puts the
        // dataset back into editing, so the user can correct the values and accept again.
        qryInstalacion->post();
        qryInstalacion->aplicarCambios();
        dm->CommitRetaining();
    } catch (const ErrorBD& e) {
        MostrarMensaje(T("No se han podido grabar los cambios: ") + e.mensaje(), tmError, bmOk);
        qryInstalacion->editar();
        return false;
    }
    return true;
}

void Tfrminstalaciones::Aceptar() {
    if (escribir()) accept();
}

void Tfrminstalaciones::Cerrar() {
    // Pending changes are discarded before the dialog is rejected.
    qryInstalacion->cancelarCambios();
    reject();
}

void NuevaInstalacion(int comunidad) {
    Tfrminstalaciones w(comunidad, 0, true);
    w.exec();
}

void EditarInstalacion(int comunidad, int codigo) {
    Tfrminstalaciones w(comunidad, codigo, false);
    // When no facility with that code exists, no dialog is shown.
    if (w.qryInstalacion->fila() < 0) return;
    w.exec();
}
