/*
 * A modal dialog that creates or edits one group of a community: its code, an uppercase
 * description and whether amounts are split equally or by coefficients. The entry routines build
 * the dialog on the stack and call PrepararNuevo or PrepararModificar to open the group's row in
 * insert or edit mode, then run it. Aceptar writes the fields back, posts, applies and commits,
 * while reject drops any pending change. A database error while preparing shows its message and
 * the dialog never opens.
 */
#include "uComunidadGrupo.h"
#include "ComunVentanas.h"
#include "ContadoresComunidad.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ReglasDivision.h"
#include "EditorRegistros.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Captions go through UTF-8 so their accented letters show correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmComunidadGrupo::TfrmComunidadGrupo(QWidget* parent) : QDialog(parent) {
    setObjectName("frmComunidadGrupo");
    setWindowTitle("Grupos de la comunidad");
    qryGrupo = new DatasetEditable(dm->datos, dm->transacion, this);
    qryGrupo->setObjectName("qryGrupo");
    qryGrupo->setSelectSql(SqlGrupos::kSelect);
    qryGrupo->setInsertSql(SqlGrupos::kInsert);
    qryGrupo->setModifySql(SqlGrupos::kModify);

    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName("edCodigo");
    FijarCampoClave(edCodigo);
    edDescripcion = new QLineEdit(this);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(40);
    // Uppercases while typing; putting the cursor back keeps setText from jumping the caret to the
    // end.
    connect(edDescripcion, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edDescripcion->cursorPosition();
        edDescripcion->setText(t.toUpper());
        edDescripcion->setCursorPosition(pos);
    });
    f->addRow(T("Código"), edCodigo);
    f->addRow(T("Descripción"), edDescripcion);
    l->addLayout(f);
    rbIguales = new QRadioButton("Repartir el importe a partes iguales", this);
    rbIguales->setObjectName("rbIguales");
    rbCoeficientes = new QRadioButton(T("Repartir el importe según coeficientes"), this);
    rbCoeficientes->setObjectName("rbCoeficientes");
    l->addWidget(rbIguales);
    l->addWidget(rbCoeficientes);
    l->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, true));
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmComunidadGrupo::Aceptar);
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmComunidadGrupo::reject);
}

void TfrmComunidadGrupo::PrepararNuevo(int comunidad) {
    // An empty selection, then the new row.
    qryGrupo->bind("Codcomunidad", comunidad);
    qryGrupo->bind("codigo", -1);
    qryGrupo->open();
    qryGrupo->insertar();
    qryGrupo->setValor("CODCOMUNIDAD", comunidad);
    // The new code comes from the community's group numbering and is only shown, since edCodigo is
    // a key field.
    qryGrupo->setValor("CODIGO", DameNumeroComunidad(ProcedimientosNumeracion::kGrupo, comunidad));
    edCodigo->setText(qryGrupo->valor("CODIGO").toString());
    edDescripcion->clear();
    rbIguales->setChecked(true);
}

void TfrmComunidadGrupo::PrepararModificar(int comunidad, int grupo) {
    qryGrupo->bind("Codcomunidad", comunidad);
    qryGrupo->bind("codigo", grupo);
    qryGrupo->open();
    // With no matching row the fields stay blank and the dataset is not put into edit mode.
    if (qryGrupo->vacio()) return;
    edCodigo->setText(qryGrupo->valor("CODIGO").toString());
    edDescripcion->setText(qryGrupo->valor("DESCRIPCION").toString());
    (qryGrupo->valor("COEFICIENTE").toString() == "S" ? rbCoeficientes : rbIguales)->setChecked(true);
    qryGrupo->editar();
}

bool TfrmComunidadGrupo::Aceptar() {
    // Without a current row there is nothing to write, so the dialog stays open.
    if (qryGrupo->fila() < 0) return false;
    if (auto f = ComprobarGrupo(edDescripcion->text())) {
        MostrarMensaje(f->texto, tmError, bmOk);
        edDescripcion->setFocus(Qt::OtherFocusReason);
        return false;
    }
    try {
        // Trimmed and uppercased, and the flag stored as "S" or "N", the same values
        // PrepararModificar reads back.
        qryGrupo->setValor("DESCRIPCION", edDescripcion->text().trimmed().toUpper());
        qryGrupo->setValor("COEFICIENTE", rbCoeficientes->isChecked() ? "S" : "N");
        qryGrupo->post();
        qryGrupo->aplicarCambios();
        // Commits while keeping the shared transaction open for the rest of the data module.
        dm->CommitRetaining();
    } catch (const ErrorBD& e) {
        // Nothing was written; the group stays in the dialog to correct or close.
        if (qryGrupo->estado() == DatasetEditable::Estado::Navegando) qryGrupo->editar();
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        return false;
    }
    accept();
    return true;
}

void TfrmComunidadGrupo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDescripcion->setFocus(Qt::OtherFocusReason);
}

void TfrmComunidadGrupo::reject() {
    // Only an open dataset can hold a pending insert or edit; both the row's mode and the cached
    // changes are dropped.
    if (qryGrupo->activo()) {
        qryGrupo->cancelar();
        qryGrupo->cancelarCambios();
    }
    QDialog::reject();
}

namespace {
void Mostrar(const std::function<void(TfrmComunidadGrupo&)>& preparar) {
    TfrmComunidadGrupo w;
    try {
        preparar(w);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    w.exec();
    // Reached whichever button closed the dialog, so the query is closed in every case.
    w.qryGrupo->close();
}
}

void NuevoGrupoComunidadDe(int comunidad) {
    Mostrar([comunidad](TfrmComunidadGrupo& w) { w.PrepararNuevo(comunidad); });
}

void ModificarGrupoComunidadDe(int comunidad, int grupo) {
    Mostrar([comunidad, grupo](TfrmComunidadGrupo& w) { w.PrepararModificar(comunidad, grupo); });
}
