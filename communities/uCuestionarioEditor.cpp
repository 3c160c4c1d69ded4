/*
 * Edits the questionnaire templates in the main grid, the questions of the current template in
 * grPreguntas and the predefined answers of the current question in grCombos. Each child dataset
 * keeps its changes cached until aplicar posts, applies and commits them. Ajustar runs on every
 * state, row or data change of the three datasets. It notices when the template or question under
 * the cursor has changed, applies the old list's pending changes and re-reads the child list for
 * the new key. Parents are applied before children, because new questions and answers take their
 * parent's code when inserted.
 */
#include "uCuestionarioEditor.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utildb.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Turns UTF-8 literals, including the shared message texts, into QString so accented characters
// survive.
QString T(const char* s) { return QString::fromUtf8(s); }

constexpr const char* kSelPlantillas = "select * from CUESTIONARIOS\nORDER BY codigo";
// LeerPreguntas binds :codigo to the current template's code.
constexpr const char* kSelPreguntas =
    "select *  from CUESTIONARIO_PREGUNTAS\nwhere codcuestionario=:codigo\norder by codigo";
// LeerCombos binds :CODPREGUNTA to the current question's code.
constexpr const char* kSelCombos = "SELECT * FROM CUESTIONARIO_COMBOS\nWHERE CODPREGUNTA =:CODPREGUNTA";
constexpr const char* kGrabePrimero = "Debe grabar primero los cambios en el cuestionario";

// Builds one child grid over its model, with the last column stretched to fill the width.
RejillaEditable* nuevaRejilla(QWidget* padre, const QString& nombre, ModeloDataset* modelo) {
    auto* g = new RejillaEditable(padre);
    g->setObjectName(nombre);
    g->setModel(modelo);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// A page with its grid and its two buttons below.
QWidget* nuevaPagina(RejillaEditable* g, QPushButton* nuevo, QPushButton* borrar) {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    l->addWidget(g, 1);
    auto* b = new QHBoxLayout;
    b->addWidget(nuevo);
    b->addWidget(borrar);
    b->addStretch();
    l->addLayout(b);
    return p;
}
}  // namespace

TfrmCuestionarioEditor::TfrmCuestionarioEditor(QWidget* parent) : TfrmHijo3(parent) {
    setObjectName("frmCuestionarioEditor");
    setWindowTitle("Editor de fichas ampliadas");
    // The template list itself holds every questionnaire, keyed by CODIGO. Updates and deletes
    // find the row by its old code, so the code can be changed in place.
    qryDatos->setSelectSql(kSelPlantillas);
    qryDatos->setInsertSql("INSERT INTO CUESTIONARIOS (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)");
    qryDatos->setModifySql(
        "UPDATE CUESTIONARIOS SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO");
    qryDatos->setDeleteSql("DELETE FROM CUESTIONARIOS WHERE CODIGO = :OLD_CODIGO");
    qryDatos->setCampoClave("CODIGO");
    spCodigo = "CODCUESTIONARIO";
    setCampoCodigo("CODIGO");
    AgregarColumna("CODIGO", "Codigo", ModeloDataset::Tipo::Entero, true);
    AgregarColumna("DESCRIPCION", "Descripcion", ModeloDataset::Tipo::Texto);

    qryPreguntas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryPreguntas->setObjectName("qryPreguntas");
    qryPreguntas->setSelectSql(kSelPreguntas);
    qryPreguntas->setInsertSql(
        "INSERT INTO CUESTIONARIO_PREGUNTAS (CODIGO, CODCUESTIONARIO, PREGUNTA, TIPORESPUESTA) "
        "VALUES (:CODIGO, :CODCUESTIONARIO, :PREGUNTA, :TIPORESPUESTA)");
    qryPreguntas->setModifySql(
        "UPDATE CUESTIONARIO_PREGUNTAS SET CODIGO = :CODIGO, CODCUESTIONARIO = :CODCUESTIONARIO, "
        "PREGUNTA = :PREGUNTA, TIPORESPUESTA = :TIPORESPUESTA WHERE CODIGO = :OLD_CODIGO");
    qryPreguntas->setDeleteSql("DELETE FROM CUESTIONARIO_PREGUNTAS WHERE CODIGO = :OLD_CODIGO");
    qryPreguntas->setCampoClave("CODIGO");
    // Each new question gets a fresh key from NuevaClave under the name "CODCUEST_PREGUN" and
    // starts as a free-text question. It belongs to the template under the cursor, which is why
    // NuevaPregunta refuses while that template is being edited or inserted.
    qryPreguntas->alNuevaFila = [this](DatasetEditable& ds) {
        ds.setValor("CODIGO", QVariant(qlonglong(NuevaClave(dm->datos, dm->transacion, "CODCUEST_PREGUN"))));
        ds.setValor("TIPORESPUESTA", T(SqlCuestionarios::kLibre));
        ds.setValor("CODCUESTIONARIO", qryDatos->valor("CODIGO"));
    };

    qryCombos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryCombos->setObjectName("qryCombos");
    qryCombos->setSelectSql(kSelCombos);
    qryCombos->setInsertSql("INSERT INTO CUESTIONARIO_COMBOS (CODIGO, CODPREGUNTA, RESPUESTA) "
                            "VALUES (:CODIGO, :CODPREGUNTA, :RESPUESTA)");
    qryCombos->setModifySql("UPDATE CUESTIONARIO_COMBOS SET CODIGO = :CODIGO, CODPREGUNTA = :CODPREGUNTA, "
                            "RESPUESTA = :RESPUESTA WHERE CODIGO = :OLD_CODIGO");
    qryCombos->setDeleteSql("DELETE FROM CUESTIONARIO_COMBOS WHERE CODIGO = :OLD_CODIGO");
    qryCombos->setCampoClave("CODIGO");
    // New answers likewise take a key from NuevaClave and the code of the current question, so
    // that question must be stored first; NuevaRespuesta applies the questions before inserting.
    qryCombos->alNuevaFila = [this](DatasetEditable& ds) {
        ds.setValor("CODIGO", QVariant(qlonglong(NuevaClave(dm->datos, dm->transacion, "CODCUESTI_GRUPO"))));
        ds.setValor("CODPREGUNTA", qryPreguntas->valor("CODIGO"));
    };

    mdPreguntas = new ModeloDataset(*qryPreguntas, this);
    mdPreguntas->agregarColumna("PREGUNTA", "Pregunta", ModeloDataset::Tipo::Texto);
    mdPreguntas->agregarColumna("TIPORESPUESTA", "Tipo respuesta", ModeloDataset::Tipo::Texto);
    mdCombos = new ModeloDataset(*qryCombos, this);
    mdCombos->agregarColumna("RESPUESTA", "Valores predefinidos para el campo seleccionado",
                             ModeloDataset::Tipo::Texto);

    grPreguntas = nuevaRejilla(this, "grPreguntas", mdPreguntas);
    {
        // The answer type chosen from its fixed list.
        QStringList tipos;
        // Column 1 is TIPORESPUESTA, so the answer type can only be picked from kTiposRespuesta.
        for (const char* t : SqlCuestionarios::kTiposRespuesta) tipos << T(t);
        grPreguntas->setItemDelegateForColumn(1, new DelegadoListaFija(tipos, grPreguntas));
    }
    grCombos = nuevaRejilla(this, "grCombos", mdCombos);
    bNuevaPregunta = new QPushButton("Nueva pregunta", this);
    bBorrarPregunta = new QPushButton("Borrar pregunta", this);
    bNuevaRespuesta = new QPushButton("Nueva respuesta", this);
    bBorrarRespuesta = new QPushButton("Borrar respuesta", this);
    pgPreguntas = new QTabWidget(this);
    pgPreguntas->addTab(nuevaPagina(grPreguntas, bNuevaPregunta, bBorrarPregunta), "Campos de la ficha");
    pgRespuestas = new QTabWidget(this);
    pgRespuestas->addTab(nuevaPagina(grCombos, bNuevaRespuesta, bBorrarRespuesta), "Posibles Respuestas");
    layoutPrincipal()->addWidget(pgPreguntas, 1);
    layoutPrincipal()->addWidget(pgRespuestas, 1);

    connect(bNuevaPregunta, &QPushButton::clicked, this, &TfrmCuestionarioEditor::NuevaPregunta);
    connect(bBorrarPregunta, &QPushButton::clicked, this, &TfrmCuestionarioEditor::BorrarPregunta);
    connect(bNuevaRespuesta, &QPushButton::clicked, this, &TfrmCuestionarioEditor::NuevaRespuesta);
    connect(bBorrarRespuesta, &QPushButton::clicked, this, &TfrmCuestionarioEditor::BorrarRespuesta);
    // Clicking a row moves the dataset to it. The row check skips the move when the dataset is
    // already there, for example when Ajustar itself set the grid's current index.
    connect(grPreguntas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid() && i.row() != qryPreguntas->fila()) qryPreguntas->irA(i.row());
            });
    connect(grCombos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() != qryCombos->fila()) qryCombos->irA(i.row());
    });
    // Any change in any of the three datasets re-runs Ajustar, which keeps the child lists and the
    // answers page in step.
    for (DatasetEditable* ds : {qryDatos, qryPreguntas, qryCombos}) {
        connect(ds, &DatasetEditable::estadoCambiado, this, &TfrmCuestionarioEditor::Ajustar);
        connect(ds, &DatasetEditable::filaCambiada, this, &TfrmCuestionarioEditor::Ajustar);
        connect(ds, &DatasetEditable::datosCambiados, this, &TfrmCuestionarioEditor::Ajustar);
    }
    resize(600, 500);
}

// True while the template row is being edited or inserted, when its code may not be stored yet.
// The question and answer buttons then refuse with kGrabePrimero.
bool TfrmCuestionarioEditor::plantillaEnEdicion() const {
    const auto e = qryDatos->estado();
    return e == DatasetEditable::Estado::Editando || e == DatasetEditable::Estado::Insertando;
}

// Writes one dataset: it posts a row still in edit, then applies the cached changes and commits
// with CommitRetaining, but only when there are any. An inactive dataset counts as success. On
// ErrorBD it shows the foreign-key refusal or the write error, discards all of that dataset's
// cached changes and returns false; other exceptions are not caught here.
bool TfrmCuestionarioEditor::aplicar(DatasetEditable* ds) {
    if (!ds->activo()) return true;
    try {
        if (ds->estado() != DatasetEditable::Estado::Navegando) ds->post();
        if (ds->cambiosPendientes()) {
            ds->aplicarCambios();
            dm->CommitRetaining();
        }
    } catch (const ErrorBD& e) {
        if (e.esClaveAjena()) MostrarMensaje(T(TextosEditor::kNoEliminar3), tmError, bmOk);
        else MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        ds->cancelarCambios();
        return false;
    }
    return true;
}

// The grid's open cell editor is committed first; otherwise the typed value would not reach the
// dataset before it is applied.
bool TfrmCuestionarioEditor::AplicarCombos() {
    grCombos->confirmarEdicion();
    return aplicar(qryCombos);
}

// Questions go before answers, and if the questions fail the answers are not applied.
bool TfrmCuestionarioEditor::AplicarPreguntas() {
    grPreguntas->confirmarEdicion();
    return aplicar(qryPreguntas) && AplicarCombos();
}

// Clearing codigoPregunta_ makes the next Ajustar re-read the answers. With no current template
// row, or a null code, the list stays closed and codigoPlantilla_ is -1.
void TfrmCuestionarioEditor::LeerPreguntas() {
    qryPreguntas->close();
    codigoPregunta_ = -1;
    if (qryDatos->fila() < 0 || qryDatos->valor("CODIGO").isNull()) {
        codigoPlantilla_ = -1;
        return;
    }
    codigoPlantilla_ = qryDatos->valor("CODIGO").toInt();
    qryPreguntas->bind("CODIGO", codigoPlantilla_);
    qryPreguntas->open();
}

// With no open question list or no current question, the answer list stays closed and
// codigoPregunta_ is -1.
void TfrmCuestionarioEditor::LeerCombos() {
    qryCombos->close();
    if (!qryPreguntas->activo() || qryPreguntas->fila() < 0) {
        codigoPregunta_ = -1;
        return;
    }
    codigoPregunta_ = qryPreguntas->valor("CODIGO").toInt();
    qryCombos->bind("CODPREGUNTA", codigoPregunta_);
    qryCombos->open();
}

// The flag drops nested calls, since opening and closing datasets here emits the same signals that
// call Ajustar. Being static, the flag is shared by every editor instance.
void TfrmCuestionarioEditor::Ajustar() {
    static bool dentro = false;
    if (dentro || !qryDatos->activo()) return;
    dentro = true;
    // Another template (saved) or another question: the lists below follow it, each one's
    // pending changes applied first.
    const bool hayPlantilla = qryDatos->fila() >= 0 && qryDatos->estado() != DatasetEditable::Estado::Insertando;
    const int plantilla = hayPlantilla ? qryDatos->valor("CODIGO").toInt() : -1;
    // Example: moving from template 3 to template 5 applies the pending questions and answers of 3
    // while qryPreguntas still holds them, then reads the questions of 5.
    if (plantilla != codigoPlantilla_) {
        AplicarPreguntas();
        if (hayPlantilla) LeerPreguntas();
        else {
            qryPreguntas->close();
            qryCombos->close();
            codigoPlantilla_ = codigoPregunta_ = -1;
        }
    }
    const bool hayPregunta = qryPreguntas->activo() && qryPreguntas->fila() >= 0;
    const int pregunta = hayPregunta ? qryPreguntas->valor("CODIGO").toInt() : -1;
    // Answers are re-read when the question changes, or when a question exists but the answer list
    // is closed.
    if (pregunta != codigoPregunta_ || (hayPregunta && !qryCombos->activo())) {
        AplicarCombos();
        LeerCombos();
    }
    // Questions can be edited only while the template itself is neither being edited nor inserted.
    grPreguntas->setEnabled(qryDatos->estado() == DatasetEditable::Estado::Navegando);
    // The answers page is shown only for a question whose type, once trimmed, is not "Libre". The
    // window grows to 601 pixels high to make room for it and goes back to 500 without it.
    const bool lista =
        hayPregunta && qryPreguntas->valor("TIPORESPUESTA").toString().trimmed() != T(SqlCuestionarios::kLibre);
    pgRespuestas->setVisible(lista);
    resize(width(), lista ? 601 : 500);
    // Keeps the grid's highlighted row on the dataset's current row after re-reads and inserts.
    if (qryPreguntas->activo() && qryPreguntas->fila() >= 0 && grPreguntas->currentIndex().row() != qryPreguntas->fila())
        grPreguntas->setCurrentIndex(mdPreguntas->index(qryPreguntas->fila(), 0));
    dentro = false;
}

// Only the description is required, and a blank or all-space name is refused on that field.
QVector<ErrorCampo> TfrmCuestionarioEditor::Comprobar() {
    if (qryDatos->valor("DESCRIPCION").toString().trimmed().isEmpty())
        return {{"DESCRIPCION", T("Debe indicar el nombre del cuestionario"), tmError}};
    return {};
}

// After a save the list is refreshed in place and Ajustar runs, so a newly inserted template, now
// stored, gets its question list.
void TfrmCuestionarioEditor::DespuesDeGrabar() {
    RefrescarConservandoPosicion(*qryDatos);
    Ajustar();
}

// A new template starts with its description cell open in the grid.
void TfrmCuestionarioEditor::DespuesDeInsertar() { EditarEnRejilla("DESCRIPCION"); }

// Both child grids' open editors are committed before the base commits its own.
void TfrmCuestionarioEditor::ConfirmarEdicionEnCurso() {
    grPreguntas->confirmarEdicion();
    grCombos->confirmarEdicion();
    TfrmHijo3::ConfirmarEdicionEnCurso();
}

QVector<DatasetEditable*> TfrmCuestionarioEditor::DatasetsAlCerrar() const {
    // Parents before children: a new question needs its template written.
    for (DatasetEditable* ds : {qryPreguntas, qryCombos})
        if (ds->activo() && ds->estado() != DatasetEditable::Estado::Navegando) ds->post();
    // The list is returned with the templates first, then the questions, then the answers.
    return {qryDatos, qryPreguntas, qryCombos};
}

// A new question needs a template that is not in edit. Pending changes are applied first, and a
// failure stops here. The questions are then re-read, the new row is inserted, and its Pregunta
// cell opens for typing.
void TfrmCuestionarioEditor::NuevaPregunta() {
    if (qryDatos->fila() < 0) return;
    if (plantillaEnEdicion()) {
        MostrarMensaje(T(kGrabePrimero), tmInformacion, bmOk);
        return;
    }
    if (!AplicarPreguntas()) return;
    LeerPreguntas();
    qryPreguntas->insertar();
    Ajustar();
    grPreguntas->setFocus();
    grPreguntas->setCurrentIndex(mdPreguntas->index(qryPreguntas->fila(), 0));
    grPreguntas->editarCelda(0);
}

// The deletion is applied at once. If it fails, for example with a foreign-key refusal, aplicar
// has discarded the cached delete and releer brings the row back into the list.
void TfrmCuestionarioEditor::BorrarPregunta() {
    if (qryDatos->fila() < 0 || !qryPreguntas->activo() || qryPreguntas->fila() < 0) return;
    if (plantillaEnEdicion()) {
        MostrarMensaje(T(kGrabePrimero), tmInformacion, bmOk);
        return;
    }
    if (MostrarMensaje(T("¿Está seguro de eliminar la pregunta?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    if (!AplicarPreguntas()) return;
    qryPreguntas->borrar();
    if (!aplicar(qryPreguntas)) qryPreguntas->releer();
    Ajustar();
}

// Applying the questions stores a new current question before its answers reference it. Ajustar
// then opens its answers, and LeerCombos covers the case where it did not.
void TfrmCuestionarioEditor::NuevaRespuesta() {
    if (qryDatos->fila() < 0 || !qryPreguntas->activo() || qryPreguntas->fila() < 0) return;
    if (plantillaEnEdicion()) {
        MostrarMensaje(T(kGrabePrimero), tmInformacion, bmOk);
        return;
    }
    if (!aplicar(qryPreguntas)) return;
    Ajustar();
    if (!qryCombos->activo()) LeerCombos();
    qryCombos->insertar();
    grCombos->setFocus();
    grCombos->setCurrentIndex(mdCombos->index(qryCombos->fila(), 0));
    grCombos->editarCelda(0);
}

// Pending questions and answers are applied before the delete, and the delete itself is then
// applied at once.
void TfrmCuestionarioEditor::BorrarRespuesta() {
    if (qryDatos->fila() < 0 || !qryCombos->activo() || qryCombos->fila() < 0) return;
    if (plantillaEnEdicion()) {
        MostrarMensaje(T(kGrabePrimero), tmInformacion, bmOk);
        return;
    }
    if (MostrarMensaje(T("¿Está seguro de eliminar la resputas?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    if (!aplicar(qryPreguntas) || !AplicarCombos()) return;
    qryCombos->borrar();
    aplicar(qryCombos);
}

void AbrirCuestionarioEditorVentana() { TfrmEditorRegistros::AbrirModal(new TfrmCuestionarioEditor); }
