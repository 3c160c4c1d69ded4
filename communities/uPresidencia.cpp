/*
 * A picker over the INMUEBLES rows of one community, filtered by :CODCOMUNIDAD, with only
 * DEPARTAMENTO visible under the title "Propiedad". Whenever the query opens or the current row
 * changes, the owner's APEYNOM is looked up in CLIENTES by CODCLIENTE. The result goes into a
 * read-only field placed just below the grid.
 */
#include "uPresidencia.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const char* kSql = "SELECT DEPARTAMENTO, CODCOMUNIDAD, CODIGO, CODCLIENTE FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char* kPropietario = "SELECT APEYNOM FROM CLIENTES WHERE CODIGO = :CODIGO";
}

TfrmPresidencia::TfrmPresidencia(QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmPresidencia");
    qrybuscar->setSql(kSql);
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("DEPARTAMENTO", "Propiedad");
    for (const char* c : {"CODCOMUNIDAD", "CODIGO", "CODCLIENTE"}) o->setVisible(c, false);
    edPropietario = new QLineEdit(this);
    edPropietario->setObjectName("edPropietario");
    edPropietario->setReadOnly(true);
    // The owner row is added only when the form's layout is a QVBoxLayout, at the grid's index
    // plus one; a grid missing from the layout gives -1 + 1 = 0, which puts the row at the top.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        const int pos = l->indexOf(cxGrid1) + 1;
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel("Propietario", this));
        fila->addWidget(edPropietario, 1);
        l->insertLayout(pos, fila);
    }
    // Both signals are needed, so the owner follows the highlighted row and is also filled in for
    // the first row after the query opens.
    connect(qrybuscar, &DatosLista::filaCambiada, this, &TfrmPresidencia::MostrarPropietario);
    connect(qrybuscar, &DatosLista::abierta, this, &TfrmPresidencia::MostrarPropietario);
}

void TfrmPresidencia::FormShow() {
    // The first search field must be set before the base FormShow runs, since the base uses it
    // while showing.
    CamposBuscar[0] = {"DEPARTAMENTO", "Propiedad"};
    TTfrmBuscar::FormShow();
    MostrarPropietario();
}

void TfrmPresidencia::MostrarPropietario() {
    QString nombre;
    // A closed query, no current row, or a CODCLIENTE with no client all leave the field empty.
    if (qrybuscar->activo() && qrybuscar->fila() >= 0) {
        Proteger([&] {
            auto q = dm->NuevaConsulta(kPropietario);
            q->bind("CODIGO", qrybuscar->valor("CODCLIENTE"));
            if (q->abrirPrimera()) nombre = q->campo(0).asString().trimmed();
        });
    }
    edPropietario->setText(nombre);
}

void TfrmPresidencia::DameCampo(QString& campo, bool& aceptado, const QString& titulo, const QString& comunidad) {
    TfrmPresidencia f;
    f.setWindowTitle(titulo);
    // A community text that is not a number binds as 0.
    f.qrybuscar->bind("CODCOMUNIDAD", comunidad.trimmed().toInt());
    // A value that cannot be read is reported and counts as nothing chosen.
    aceptado = f.Elegir(campo);
}
