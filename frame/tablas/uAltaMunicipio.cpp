/*
 * Adds or modifies a municipality row of a DatasetEditable whose three edits are bound to its
 * columns in upper case. "&Aceptar" copies the edits into the row, trims the values, checks them
 * (with the duplicate test only when EsAlta), then posts, applies and commits. After the commit it
 * reopens the dataset, finds the row again by ID and accepts. "&Cerrar" drops the dataset's
 * pending changes.
 */
#include "uAltaMunicipio.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "EnlaceCampos.h"
#include "ErrorBD.h"
#include "ReglasMunicipios.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmAltaMunicipio::TfrmAltaMunicipio(DatasetEditable& ds, QWidget* parent) : QDialog(parent), ds_(ds) {
    setObjectName("frmAltaMunicipio");
    setWindowTitle(T("Alta y modificación de Municipios"));
    enlace_ = new EnlaceCampos(ds_, this);
    auto* l = new QVBoxLayout(this);
    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget;
    paginas->addTab(pagina, "Datos del municipio");
    l->addWidget(paginas);
    auto* f = new QFormLayout(pagina);
    auto linea = [pagina](const char* nombre, int largo) {
        auto* e = new QLineEdit(pagina);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        return e;
    };
    using C = EnlaceCampos::Caso;
    edPais = enlace_->texto(linea("edPais", 15), "DESPAIS", C::Mayusculas);
    edProvincia = enlace_->texto(linea("edProvincia", 30), "DESPROVINCIA", C::Mayusculas);
    edMunicipio = enlace_->texto(linea("edMunicipio", 70), "DESMUNIINE", C::Mayusculas);
    f->addRow("Pais", edPais);
    f->addRow("Provincia", edProvincia);
    f->addRow("Municipio", edMunicipio);
    l->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, true));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { ValidarMunicipio(); });
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmAltaMunicipio::Cerrar);
    enlace_->refrescar();
}

void TfrmAltaMunicipio::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edPais->setFocus(Qt::OtherFocusReason);
}

bool TfrmAltaMunicipio::ValidarMunicipio() {
    // The edits are flushed first, so the values read below include what they hold.
    enlace_->volcar();
    // Stored as the picker and the duplicate check compare them: without outer blanks.
    QHash<QString, QString> v;
    for (const char* c : {"DESPAIS", "DESPROVINCIA", "DESMUNIINE"}) {
        v[c] = ds_.valor(c).toString().trimmed();
        // A value is written back only when trimming changes it, and a value that trims to nothing
        // becomes NULL. For example, " MADRID " is stored as "MADRID".
        if (ds_.valor(c).toString() != v[c]) ds_.setValor(c, v[c].isEmpty() ? QVariant() : QVariant(v[c]));
    }
    std::optional<FallaCampo> falla;
    try {
        // The lambda reaches the database only when ComprobarMunicipio calls it, on an add with
        // all three fields filled. Its ErrorBD is caught just below.
        falla = ComprobarMunicipio(v["DESPAIS"], v["DESPROVINCIA"], v["DESMUNIINE"], EsAlta, [&] {
            return ExisteMunicipio(dm->datos, dm->transacion, v["DESPAIS"], v["DESPROVINCIA"], v["DESMUNIINE"]);
        });
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    if (falla) {
        MostrarMensaje(falla->texto, tmError, bmOk);
        if (QWidget* w = enlace_->control(falla->campo)) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    btnAceptar->setFocus(Qt::OtherFocusReason);
    // The key is read before posting so that the row can be found after the dataset is reopened.
    const QVariant id = ds_.valor("ID");
    try {
        ds_.post();
        ds_.aplicarCambios();
        dm->CommitRetaining();
    } catch (const std::exception& e) {
        // The row goes back into edit with what was typed; "&Cerrar" drops it.
        if (ds_.fila() >= 0) ds_.editar();
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        // The message is the database's own text for an ErrorBD, and what() for any other
        // exception.
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())), tmError, bmOk);
        return false;
    }
    // Found again by its key: two towns may share a name.
    ds_.open();
    ds_.localizar("ID", id);
    accept();
    return true;
}

void TfrmAltaMunicipio::Cerrar() {
    // Pending dataset changes are discarded before the dialog closes, so a row left in edit after
    // a failed save is dropped too.
    ds_.cancelarCambios();
    QDialog::reject();
}
