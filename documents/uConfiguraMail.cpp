/*
 * Record editor for mail accounts in CUENTASMAIL, built on TfrmHijoM with qryDatos as its dataset:
 * a data page of fields and a list page with a grid. The password editor is not bound like the
 * other fields. User typing is copied into CONTRASENA, mostrarClave shows the readable form of the
 * stored value whenever the row, its data or its state changes, and AntesDeGrabar replaces the
 * row's value with its protected form. The flag mostrando_ stops the row's change signals from
 * rewriting the editor while the window itself writes CONTRASENA.
 */
#include "uConfiguraMail.h"
#include "ClaveCorreo.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "ReglasCorreo.h"
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// AUT_USUARIO and AUT_CONTRESENA are read but are not written by kInsert or kModify.
const char* kSelect = "SELECT CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL, "
                      "AUTENTIFICACION, AUT_USUARIO, AUT_CONTRESENA FROM CUENTASMAIL ORDER BY MAIL";
const char* kInsert = "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, "
                      "SERVIDOR_SAL, AUTENTIFICACION) VALUES (:CODIGO, :NOMBREUSUARIO, :MAIL, :USUARIO, :CONTRASENA, "
                      ":SERVIDOR_ENT, :SERVIDOR_SAL, :AUTENTIFICACION)";
// AUTENTIFICACION and CODIGO are not updated. AUTENTIFICACION is written only on insert, where
// NuevaFila sets it to "N".
const char* kModify = "UPDATE CUENTASMAIL SET NOMBREUSUARIO = :NOMBREUSUARIO, MAIL = :MAIL, USUARIO = :USUARIO, "
                      "CONTRASENA = :CONTRASENA, SERVIDOR_ENT = :SERVIDOR_ENT, SERVIDOR_SAL = :SERVIDOR_SAL "
                      "WHERE CODIGO = :OLD_CODIGO";
const char* kDelete = "DELETE FROM CUENTASMAIL WHERE CODIGO = :OLD_CODIGO";

QLineEdit* edicion(QWidget* padre, const char* nombre, int largo) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    // The maximum length limits what can be typed to the column sizes given by the callers.
    e->setMaxLength(largo);
    return e;
}
}  // namespace

TfrmConfiguraMail::TfrmConfiguraMail(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmConfiguraMail");
    setWindowTitle(T("Cuentas de Correo electrónico"));
    for (QAction* a : {bBuscar, bimprimir}) a->setVisible(false);

    qryDatos->setSelectSql(kSelect);
    qryDatos->setInsertSql(kInsert);
    qryDatos->setModifySql(kModify);
    qryDatos->setDeleteSql(kDelete);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "Datos Generales", tsDatos, "tsLista", "Listado de cuentas", tsLista);
    auto* v = new QVBoxLayout(tsDatos);
    auto* titulo = new QLabel(T("Configuración cuenta de mail"), tsDatos);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto* fl = new QFormLayout;
    v->addLayout(fl);
    edNombre = dsDatos->texto(edicion(tsDatos, "edNombre", 50), "NOMBREUSUARIO");
    // The mail address is stored in lower case.
    edMail = dsDatos->texto(edicion(tsDatos, "edMail", 80), "MAIL", EnlaceCampos::Caso::Minusculas);
    edUsuario = dsDatos->texto(edicion(tsDatos, "edUsuario", 50), "USUARIO");
    // Not bound through dsDatos, because the row holds the protected password while the editor
    // shows its readable form.
    edClave = edicion(tsDatos, "edClave", 50);
    edClave->setEchoMode(QLineEdit::Password);
    setControlCampo("CONTRASENA", edClave);
    fl->addRow("Nombre usuario", edNombre);
    fl->addRow(T("Correo electrónico"), edMail);
    fl->addRow("Usuario", edUsuario);
    fl->addRow(T("Contraseña"), edClave);
    auto* grupo = new QGroupBox("Datos del servidor", tsDatos);
    auto* gl = new QFormLayout(grupo);
    edEntrante = dsDatos->texto(edicion(grupo, "edEntrante", 50), "SERVIDOR_ENT");
    edSaliente = dsDatos->texto(edicion(grupo, "edSaliente", 50), "SERVIDOR_SAL");
    gl->addRow("Servidor correo entrante", edEntrante);
    gl->addRow("Servidor correo saliente", edSaliente);
    v->addWidget(grupo);
    lbAviso = new QLabel(tsDatos);
    lbAviso->setObjectName("lbAviso");
    lbAviso->setWordWrap(true);
    v->addWidget(lbAviso);
    v->addStretch();

    // The typed password goes into the row at once (the editor follows the typing); the save
    // replaces it by its protected form.
    connect(edClave, &QLineEdit::textEdited, this, [this](const QString& t) {
        // With no active row there is nothing to write, so the typing stays only in the editor.
        if (!qryDatos->activo() || qryDatos->fila() < 0) return;
        // textEdited fires only for user typing, not for setText. The flag stops mostrarClave,
        // triggered by setValor's signals, from overwriting the editor (and its cursor) while the
        // user types.
        mostrando_ = true;
        qryDatos->setValor("CONTRASENA", t);
        mostrando_ = false;
    });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this] { mostrarClave(); });
    connect(qryDatos, &DatasetEditable::datosCambiados, this, [this] { mostrarClave(); });
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, [this] { mostrarClave(); });

    auto* lg = new QVBoxLayout(tsLista);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    auto* m = new ModeloDataset(*qryDatos, cxGrid1);
    m->agregarColumna("NOMBREUSUARIO", "Nombre cuenta", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("MAIL", "Direccion de mail", ModeloDataset::Tipo::Texto, true);
    cxGrid1->setModel(m);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // Moves the dataset only when the grid's current row differs from it and no edit is open,
        // so an unsaved edit is never left behind by clicking the grid.
        if (i.isValid() && !EnEdicion() && qryDatos->activo() && i.row() != qryDatos->fila()) qryDatos->irA(i.row());
    });
    connect(cxGrid1, &QTableView::doubleClicked, this, [this] { PageControl1->setCurrentWidget(tsDatos); });
    // The page changes only while no account is being edited or inserted.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (EnEdicion() && PageControl1->widget(i) != tsDatos) {
            // The blocker stops the correction from running this handler again.
            const QSignalBlocker b(PageControl1);
            PageControl1->setCurrentWidget(tsDatos);
        }
    });
}

void TfrmConfiguraMail::mostrarClave() {
    // Skipped while the window itself is writing CONTRASENA.
    if (mostrando_) return;
    lbAviso->clear();
    QString texto;
    if (qryDatos->activo() && qryDatos->fila() >= 0) {
        try {
            // The stored value is decoded together with the account's MAIL. If decoding fails, the
            // warning label gets the error's message and the editor is left empty.
            texto = ClaveCorreoEnClaro(qryDatos->valor("CONTRASENA").toString(), qryDatos->valor("MAIL").toString());
        } catch (const ErrorClaveCorreo& e) {
            lbAviso->setText(e.mensaje());
        }
    }
    // The text is set only when it differs, so an unchanged value keeps the cursor in place. With
    // no row, the editor is cleared.
    if (edClave->text() != texto) edClave->setText(texto);
}

void TfrmConfiguraMail::bInsertClick() {
    // Switches to the data page first, so the new row is edited where its fields are shown.
    PageControl1->setCurrentWidget(tsDatos);
    TfrmHijoM::bInsertClick();
}

void TfrmConfiguraMail::NuevaFila(DatasetEditable& ds) {
    ds.setValor("CODIGO", NuevoCodigoCuentaMail());
    ds.setValor("AUTENTIFICACION", "N");
}

void TfrmConfiguraMail::DespuesDeInsertar() { edNombre->setFocus(Qt::OtherFocusReason); }

QVector<ErrorCampo> TfrmConfiguraMail::Comprobar() {
    // Shown first, so the field named by an error is visible.
    PageControl1->setCurrentWidget(tsDatos);
    CuentaMail c;
    c.nombre = qryDatos->valor("NOMBREUSUARIO").toString();
    c.mail = qryDatos->valor("MAIL").toString();
    c.usuario = qryDatos->valor("USUARIO").toString();
    // The password is checked as typed in the editor, not as stored in the row.
    c.clave = edClave->text();
    c.servidorEnt = qryDatos->valor("SERVIDOR_ENT").toString();
    c.servidorSal = qryDatos->valor("SERVIDOR_SAL").toString();
    if (auto a = ComprobarCuentaMail(c)) return {ErrorCampo{a->campo, a->texto, a->tipo}};
    return {};
}

void TfrmConfiguraMail::AntesDeGrabar() {
    // A new account takes a second key from CODCUENTAMAIL, which replaces the first.
    if (qryDatos->estado() == DatasetEditable::Estado::Insertando) qryDatos->setValor("CODIGO", NuevoCodigoCuentaMail());
    mostrando_ = true;
    try {
        // The trimmed typed password is protected and stored. The flag keeps mostrarClave from
        // putting the decoded value back in the editor during this write.
        qryDatos->setValor("CONTRASENA", ProtegerClaveCorreo(edClave->text().trimmed()));
    } catch (...) {
        // If protection throws, the flag is reset before rethrowing; left set, it would stop the
        // editor from ever updating again.
        mostrando_ = false;
        throw;
    }
    mostrando_ = false;
}

void AbrirConfiguraMail() { TfrmEditorRegistros::AbrirModal(new TfrmConfiguraMail); }
