/*
 * Maintains the USUARIOS table in a TfrmHijoM editing window. The dataset's select, insert, update
 * and delete statements are built from the FlagsUsuario columns, and the user name and each flag
 * checkbox are bound to the dataset, while the two password fields are kept apart from it. The
 * overridden hooks work together on a save: Comprobar applies the ReglasUsuarios rules,
 * AntesDeGrabar sets a new CODIGO and the hashed password or NULL, AplicarCambiosFila writes
 * inside ReglasUsuarios::EscribirConservandoAcceso, and DespuesDeGrabar reloads the current user's
 * permissions. The password fields are emptied after saving, inserting or cancelling, and whenever
 * another row becomes current outside an edit.
 */
#include "uUsuarios.h"
#include "Contrasena.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "Permisos.h"
#include "ReglasUsuarios.h"
#include "moduloDatos.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {
// Column list for the select: CODIGO, USUARIO and then every flag column in FlagsUsuario order, so
// flags A and B give "CODIGO, USUARIO, A, B".
QString columnas() {
    QStringList c{"CODIGO", "USUARIO"};
    for (const auto& f : FlagsUsuario()) c << QString::fromLatin1(f.columna);
    return c.join(", ");
}
}

TfrmUsuarios::TfrmUsuarios(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmUsuarios");
    setWindowTitle("Alta y mantenimiento de usuarios");

    // The stored hash is never read: CONTRASENA comes back empty and is written only when a
    // new password was typed.
    qryDatos->setSelectSql("SELECT " + columnas() +
                           ", CAST(NULL AS VARCHAR(160)) AS CONTRASENA FROM USUARIOS ORDER BY USUARIO");
    QStringList flags;
    for (const auto& f : FlagsUsuario()) flags << QString::fromLatin1(f.columna);
    // Parameter names equal column names: the literal supplies the first colon and the join
    // supplies the rest, so flags A and B give "..., A, B) VALUES (..., :A, :B)".
    qryDatos->setInsertSql("INSERT INTO USUARIOS (CODIGO, USUARIO, CONTRASENA, " + flags.join(", ") +
                           ") VALUES (:CODIGO, :USUARIO, :CONTRASENA, :" + flags.join(", :") + ")");
    // COALESCE keeps the stored hash when :CONTRASENA is bound NULL, which AntesDeGrabar does when
    // the password is to be kept.
    QStringList asignaciones{"CODIGO = :CODIGO", "USUARIO = :USUARIO",
                             "CONTRASENA = COALESCE(:CONTRASENA, CONTRASENA)"};
    for (const QString& f : flags) asignaciones << f + " = :" + f;
    qryDatos->setModifySql("UPDATE USUARIOS SET " + asignaciones.join(", ") + " WHERE USUARIO = :OLD_USUARIO");
    qryDatos->setDeleteSql("DELETE FROM USUARIOS WHERE USUARIO = :OLD_USUARIO");
    qryDatos->setCampoClave("CODIGO");

    auto* g = new QGridLayout(Panel3);
    g->addWidget(new QLabel("Usuario", Panel3), 0, 0);
    edUsuario = new QLineEdit(Panel3);
    edUsuario->setObjectName("edUsuario");
    edUsuario->setMaxLength(20);
    g->addWidget(edUsuario, 0, 1);
    g->addWidget(new QLabel(QString::fromUtf8("Contraseña"), Panel3), 1, 0);
    edPassword = new QLineEdit(Panel3);
    edPassword->setObjectName("edPassword");
    edPassword->setMaxLength(15);
    edPassword->setEchoMode(QLineEdit::Password);
    g->addWidget(edPassword, 1, 1);
    g->addWidget(new QLabel(QString::fromUtf8("Confirmar contraseña"), Panel3), 2, 0);
    edConfirma = new QLineEdit(Panel3);
    edConfirma->setObjectName("edConfirma");
    edConfirma->setMaxLength(15);
    edConfirma->setEchoMode(QLineEdit::Password);
    g->addWidget(edConfirma, 2, 1);

    auto* permisos = new QGroupBox("Permisos de acceso", Panel3);
    auto* pl = new QGridLayout(permisos);
    int i = 0;
    for (const auto& f : FlagsUsuario()) {
        auto* cb = new QCheckBox(QString::fromUtf8(f.titulo), permisos);
        // The column name used as object name is what Casilla searches for.
        cb->setObjectName(QString::fromLatin1(f.columna));
        // Seven rows per column: indexes 0 to 6 fill column 0 and index 7 starts column 1 at row
        // 0, so fourteen flags make two columns of seven.
        pl->addWidget(cb, i % 7, i / 7);
        // casillas holds fourteen entries, so FlagsUsuario must give no more than that.
        casillas[size_t(i)] = cb;
        dsDatos->casilla(cb, QString::fromLatin1(f.columna));
        ++i;
    }
    g->addWidget(permisos, 3, 0, 1, 2);

    auto* usuarios = new QGroupBox("Usuarios existentes", Panel3);
    auto* ul = new QGridLayout(usuarios);
    rejilla = new QTableView(usuarios);
    modelo_ = new ModeloDataset(*qryDatos, this);
    modelo_->agregarColumna("USUARIO", "Usuario", ModeloDataset::Tipo::Texto, true);
    rejilla->setModel(modelo_);
    rejilla->horizontalHeader()->setStretchLastSection(true);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ul->addWidget(rejilla);
    g->addWidget(usuarios, 0, 2, 4, 1);
    connect(rejilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                // A click in the grid moves the dataset only while nothing is being edited; during
                // an edit the edited row stays current.
                if (i.isValid() && !EnEdicion()) {
                    qryDatos->irA(i.row());
                    dsDatos->refrescar();
                }
            });

    dsDatos->texto(edUsuario, "USUARIO");
    // The password fields are registered under CONTRASENA and CONFIRMA, the names Comprobar
    // reports errors with, but are not bound through dsDatos, so moving between rows never fills
    // them.
    setControlCampo("CONTRASENA", edPassword);
    setControlCampo("CONFIRMA", edConfirma);
    // A password typed for an existing user is a change of that user.
    for (QLineEdit* ed : {edPassword, edConfirma}) {
        // Without this, typing only a new password on a browsed row would leave the dataset in
        // Navegando with nothing to save.
        connect(ed, &QLineEdit::textEdited, this, [this] {
            if (qryDatos->activo() && qryDatos->fila() >= 0 &&
                qryDatos->estado() == DatasetEditable::Estado::Navegando) {
                qryDatos->editar();
                ActualizarBotones();
            }
        });
    }
    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this] {
        // Row changes outside an edit clear the passwords, so text typed for one user is not left
        // shown for the next.
        if (!EnEdicion()) vaciarContrasenas();
    });
    edUsuario->installEventFilter(this);
    edPassword->installEventFilter(this);
    edConfirma->installEventFilter(this);
    resize(760, 420);
}

QCheckBox* TfrmUsuarios::Casilla(const char* columna) const {
    // Linear search by object name; nullptr when no checkbox carries that column.
    for (QCheckBox* c : casillas)
        if (c->objectName() == QLatin1String(columna)) return c;
    return nullptr;
}

bool TfrmUsuarios::eventFilter(QObject* o, QEvent* e) {
    if ((o == edUsuario || o == edPassword || o == edConfirma) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        // Names and passwords hold no spaces: a space deletes the character before the cursor.
        auto* ed = static_cast<QLineEdit*>(o);
        ed->backspace();
        // The signal is raised by hand for the password fields so that the handler in the
        // constructor puts a browsed row into edit, as a typed key would; the name field has no
        // such handler.
        if (ed != edUsuario) emit ed->textEdited(ed->text());
        // Consumed: the space itself never reaches the field.
        return true;
    }
    return TfrmHijoM::eventFilter(o, e);
}

void TfrmUsuarios::vaciarContrasenas() {
    edPassword->clear();
    edConfirma->clear();
}

// Checks the typed values, not the dataset's, and turns the single failure
// ReglasUsuarios::Comprobar reports into one ErrorCampo named after its control; an empty vector
// lets the save go on.
QVector<ErrorCampo> TfrmUsuarios::Comprobar() {
    ReglasUsuarios::UsuarioEditado u;
    u.nuevo = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    u.codigo = qryDatos->valor("CODIGO").toInt();
    u.usuario = edUsuario->text();
    u.contrasena = edPassword->text();
    u.confirmacion = edConfirma->text();
    // Relies on PROHIBIR_ENTRAR_USUARIOS being one of the FlagsUsuario columns; Casilla returns
    // nullptr otherwise.
    u.prohibirEntrarUsuarios = Casilla("PROHIBIR_ENTRAR_USUARIOS")->isChecked();
    const auto f = ReglasUsuarios::Comprobar(u);
    if (!f) return {};
    QString campo;
    switch (f->campo) {
    case ReglasUsuarios::Campo::Usuario: campo = "USUARIO"; break;
    case ReglasUsuarios::Campo::Contrasena: campo = "CONTRASENA"; break;
    case ReglasUsuarios::Campo::Confirmacion: campo = "CONFIRMA"; break;
    case ReglasUsuarios::Campo::PermisoUsuarios: campo = "PROHIBIR_ENTRAR_USUARIOS"; break;
    }
    return {ErrorCampo{campo, f->texto, tmError}};
}

void TfrmUsuarios::AntesDeGrabar() {
    const bool nuevo = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    // Only a new row takes a CODIGO, drawn from SPCODIGO_USUARIO.
    if (nuevo) qryDatos->setValor("CODIGO", int(NuevaClave(dm->datos, dm->transacion, "SPCODIGO_USUARIO")));
    // The stored name is trimmed of surrounding spaces.
    qryDatos->setValor("USUARIO", edUsuario->text().trimmed());
    // The code and the flag are left as 0 and false: this value is built only to ask whether the
    // password is kept.
    ReglasUsuarios::UsuarioEditado u{nuevo, 0, edUsuario->text(), edPassword->text(), edConfirma->text(), false};
    // NULL keeps the stored hash through the COALESCE of the update; otherwise the trimmed typed
    // password is stored as Contrasena::Cifrar returns it.
    qryDatos->setValor("CONTRASENA", ReglasUsuarios::ConservaContrasena(u)
                                         ? QVariant()
                                         : QVariant(Contrasena::Cifrar(edPassword->text().trimmed())));
}

void TfrmUsuarios::DespuesDeGrabar() {
    vaciarContrasenas();
    // A change of one's own flags takes effect at once.
    RecargarPermisosUsuario();
}

void TfrmUsuarios::AplicarCambiosFila() {
    // borrando_ tells EscribirConservandoAcceso whether this write is the deletion started in
    // bDeleteClick.
    ReglasUsuarios::EscribirConservandoAcceso([this] { TfrmHijoM::AplicarCambiosFila(); }, borrando_);
}

void TfrmUsuarios::NuevaFila(DatasetEditable& ds) {
    // A new user starts with every flag set to "N".
    for (const auto& f : FlagsUsuario()) ds.setValor(QString::fromLatin1(f.columna), "N");
}

void TfrmUsuarios::DespuesDeInsertar() {
    vaciarContrasenas();
    edUsuario->setFocus();
}

void TfrmUsuarios::DespuesDeCancelar() { vaciarContrasenas(); }

void TfrmUsuarios::bDeleteClick() {
    // The guard runs only with a current row and no edit; its refusal, or a database error while
    // checking, is shown and nothing is deleted.
    if (qryDatos->activo() && qryDatos->fila() >= 0 && !EnEdicion()) {
        try {
            if (const auto r = ReglasUsuarios::ComprobarBorrado(qryDatos->valor("CODIGO").toInt())) {
                MostrarMensaje(*r, tmError, bmOk);
                return;
            }
        } catch (const ErrorBD& e) {
            MostrarMensaje(e.mensaje(), tmError, bmOk);
            return;
        }
    }
    // borrando_ is true only while the base deletion runs, which reaches AplicarCambiosFila.
    borrando_ = true;
    TfrmHijoM::bDeleteClick();
    borrando_ = false;
    // Permissions are reloaded after every press, as DespuesDeGrabar does after a save.
    RecargarPermisosUsuario();
}

void MostrarUsuarios() {
    // The window has no parent and is deleted once Ejecutar returns.
    auto* f = new TfrmUsuarios;
    f->AbrirDatos();
    f->Ejecutar();
    delete f;
}
