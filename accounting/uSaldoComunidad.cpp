/*
 * Edits one community's row in CUENTAS_COMUNIDAD. The constructor builds the update SQL and one
 * money field per column from ColumnasSaldo, placing each field under rights or obligations.
 * AbrirComunidad refreshes the community's computed balances, binds its code and opens the row,
 * and MostrarTotal keeps the total in step with the dataset. Imprimir recomputes every community
 * under a progress window before previewing the listing, and AntesDeGrabar writes the community
 * code back before each save.
 */
#include "uSaldoComunidad.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "ReglasBalances.h"
#include "defines.h"
#include "Entrada.h"
#include "moduloDatos.h"
#include "uRepartiendo.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmSaldoComunidad::TfrmSaldoComunidad(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmSaldoComunidad");
    setWindowTitle(T(TextosBalances::kTituloSaldo));
    // Insert, delete, search and navigation are hidden and disabled, because the window only ever
    // shows the single row of the bound community.
    for (QAction* a : {btnInsert, btnDelete, bBuscar, banterior, bsiguiente}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    QString editables;
    for (const auto& c : ColumnasSaldo())
        if (c.editable) editables += QString(editables.isEmpty() ? "" : ", ") + c.campo + " = :" + c.campo;
    qryDatos->setSelectSql("SELECT * FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = :C");
    qryDatos->setModifySql("UPDATE CUENTAS_COMUNIDAD SET " + editables + " WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD");
    qryDatos->setCampoClave("CODCOMUNIDAD");

    btnCambiarComunidad = new QAction("Cambiar comunidad", this);
    btnCambiarComunidad->setObjectName("btnCambiarComunidad");
    menuBar1->addAction(btnCambiarComunidad);
    connect(btnCambiarComunidad, &QAction::triggered, this, [this] { CambiarComunidad(); });
    connect(bimprimir, &QAction::triggered, this, [this] { Imprimir(); });

    auto* l = new QVBoxLayout(Panel3);
    auto* lados = new QHBoxLayout;
    auto* derechos = new QGroupBox("DERECHOS", Panel3);
    auto* obligaciones = new QGroupBox("OBLIGACIONES", Panel3);
    auto* fd = new QFormLayout(derechos);
    auto* fo = new QFormLayout(obligaciones);
    // c.derecho picks the box. The field is read-only unless the column is editable, and it is
    // kept in campos under its column name.
    for (const auto& c : ColumnasSaldo()) {
        auto* ed = new QLineEdit(c.derecho ? derechos : obligaciones);
        ed->setObjectName(QString("ed") + c.campo);
        dsDatos->dinero(ed, c.campo);
        ed->setReadOnly(!c.editable);
        campos[c.campo] = ed;
        (c.derecho ? fd : fo)->addRow(T(c.etiqueta), ed);
    }
    lados->addWidget(derechos);
    lados->addWidget(obligaciones);
    l->addLayout(lados);
    auto* ft = new QFormLayout;
    edTotal = new QLineEdit(Panel3);
    edTotal->setObjectName("edTotal");
    edTotal->setReadOnly(true);
    ft->addRow("Saldo Comunidad", edTotal);
    l->addLayout(ft);
    l->addStretch();
    // The total follows every state change, data change and row move of the dataset.
    for (auto senal : {&DatasetEditable::estadoCambiado, &DatasetEditable::datosCambiados})
        connect(qryDatos, senal, this, &TfrmSaldoComunidad::MostrarTotal);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmSaldoComunidad::MostrarTotal);
}

void TfrmSaldoComunidad::MostrarTotal() {
    // With no open dataset or no current row, the total is blanked instead of computed.
    if (!qryDatos->activo() || qryDatos->fila() < 0) {
        edTotal->clear();
        return;
    }
    // TotalSaldo reads each column through the lambda as Money from the current row.
    const Money t = TotalSaldo([this](const QString& c) { return qryDatos->valor(c).value<Money>(); });
    edTotal->setText(FormatoRegion::importe(t) + " " + RegionEmpresa.Moneda);
}

void TfrmSaldoComunidad::AbrirComunidad(int comunidad) {
    ActualizarCaja(*dm, comunidad);
    Comunidad = comunidad;
    auto q = dm->NuevaConsulta("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
    q->bind("C", comunidad);
    // If no community has this code, the title gets an empty name.
    const QString nombre = q->abrirPrimera() ? q->campo(0).asString() : QString();
    q->close();
    setWindowTitle(T(TextosBalances::kTituloSaldoDe) + nombre);
    // The dataset is closed before rebinding so that AbrirDatos runs the select for the new code.
    qryDatos->close();
    qryDatos->bind("C", comunidad);
    AbrirDatos();
    MostrarTotal();
}

void TfrmSaldoComunidad::CambiarComunidad() {
    // Refused while the current row is in edit.
    if (EnEdicion()) return;
    if (!Entradas::PreguntarComunidad()) return;
    Proteger([&] { AbrirComunidad(CodigoComunidadActual.toInt()); });
}

void TfrmSaldoComunidad::AntesDeGrabar() { qryDatos->setValor("CODCOMUNIDAD", Comunidad); }

bool TfrmSaldoComunidad::Imprimir() {
    bool hecho = false;
    Proteger([&] {
        {
            TfrmRepartiendo estado(this);
            estado.show();
            ActualizarCajaTodas(*dm, [&](const QString& nombre) {
                estado.lbEstado->setText(T(TextosBalances::kCalculando) + nombre);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        }
        auto listado = ListadoEstadoComunidades(*dm);
        TfrmImprimir imp;
        imp.Publicar("fsListado", listado);
        imp.Publicar("dsListado", listado);
        // hecho only turns true when Mostrar returns true.
        hecho = imp.Mostrar(TextosBalances::kPlantillaEstado, this);
    });
    return hecho;
}

void AbrirSaldoComunidad() {
    auto* w = new TfrmSaldoComunidad;
    const int comunidad = CodigoComunidadActual.toInt();
    // The community is captured now and loaded by the callback passed to AbrirModal.
    TfrmEditorRegistros::AbrirModal(w, [w, comunidad] { w->AbrirComunidad(comunidad); });
}

void ImprimirEstadoComunidades() {
    TfrmSaldoComunidad w;
    // This is off because w lives on the stack and is destroyed when the function returns.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Imprimir();
}
