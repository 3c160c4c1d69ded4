/*
 * Three windows about what owners still owe. The pending-receipts window turns its community range
 * and owner into a query and hands it, with the batch flag, to ImprimirPendientes. The debts
 * window keeps the chosen community code in comunidad, set by the picker or by each hand edit of
 * the name, and prints only with a non-empty name and a non-zero code. The certificate window
 * lists one community's properties in a read-only grid; Abrir must run first to bind the community
 * and lay out the columns, and both search and print then act on the grid's current row. Each
 * Abrir* entry shows its window modally.
 */
#include "ulistadoPendientes.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Builds a QString from a UTF-8 literal so accented captions display correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmListadoPendientes::TfrmListadoPendientes(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoPendientes");
    setWindowTitle("Informe de Recibos pendientes");
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox("Opciones de filtrado", this);
    auto* f = new QFormLayout(g);
    f->addRow("Desde la Comunidad", EditComunidad(g, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la Comunidad", EditComunidad(g, edHastaComu, "edHastaComu"));
    f->addRow("Propietario", EditPropietario(g, edCliente, "edCliente"));
    chkRemesa = new QCheckBox("Especificar la remesa a la que pertenece el recibo", g);
    f->addRow("", chkRemesa);
    v->addWidget(g);
    // The connect below uses btnImprimir, so it must come after this call has created the buttons.
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoPendientes::ImprimirClick);
}

void TfrmListadoPendientes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus goes to the first range field each time the window is shown.
    edDesdeComu->setFocus();
}

void TfrmListadoPendientes::ImprimirClick() {
    Proteger([&] {
        // The field texts go unchanged to ConsultaPendientesRangos, empty ones as empty strings.
        ImprimirPendientes(ConsultaPendientesRangos(edDesdeComu->text(), edHastaComu->text(), edCliente->text()),
                           chkRemesa->isChecked(), this);
    });
}

TfrmResumenDeudas::TfrmResumenDeudas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmResumenDeudas");
    setWindowTitle("Resumen de deudas por propiedad");
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox("Seleccione la comunidad", this);
    auto* f = new QFormLayout(g);
    edDesdeComu = new QLineEdit(g);
    edDesdeComu->setObjectName("edDesdeComu");
    // The picker sets the name and the code together through ElegirComunidad; an empty result, as
    // on cancel, leaves both as they were.
    f->addRow("Comunidad", ConBoton(g, edDesdeComu, [this] {
                  const QString nombre = BuscarNombreComunidad();
                  if (!nombre.isEmpty()) ElegirComunidad(nombre);
              }));
    // A name typed by hand chooses the active community of that name.
    connect(edDesdeComu, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only on user typing, not on the setText in ElegirComunidad, so
        // comunidad follows the text here and the picker path does not trigger it twice.
        Proteger([&] { comunidad = CodigoComunidadActiva(t); });
    });
    v->addWidget(g);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmResumenDeudas::ImprimirClick);
}

void TfrmResumenDeudas::ElegirComunidad(const QString& nombre) {
    edDesdeComu->setText(nombre.trimmed());
    comunidad = CodigoComunidadActiva(nombre);
}

void TfrmResumenDeudas::ImprimirClick() {
    // Both checks are needed: a cleared field can still hold an old code, and a typed name can
    // leave comunidad at 0.
    if (edDesdeComu->text().trimmed().isEmpty() || comunidad == 0) {
        MostrarMensaje(T(Listados::kDebeComunidad), tmInformacion, bmOk);
        return;
    }
    // The printed name is read back from the code, not taken from the edit text.
    Proteger([&] { AbrirLiquidacionesComunidad(comunidad, DameNombreComunidad(comunidad)); });
}

TfrmPagosDia::TfrmPagosDia(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPagosDia");
    setWindowTitle(T("Imprimir certificado de pagos al día"));
    resize(800, 500);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    // Each call creates one tool button, with its icon looked up by the same caption, and adds it
    // to the bar in call order.
    auto boton = [&](const char* texto) {
        auto* b = new QToolButton(bar);
        b->setText(T(texto));
        b->setIcon(IconoBarra(T(texto)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(b);
        return b;
    };
    btnImprimir = boton("Imprimir");
    btnBuscar = boton("Buscar propietario");
    btnComunidad = boton("Cambiar comunidad");
    btnCerrar = boton("Cerrar");
    v->addWidget(bar);
    pnComunidad = new QLabel("COMUNIDAD : ", this);
    pnComunidad->setObjectName("pnComunidad");
    v->addWidget(pnComunidad);
    qryDatos = new DatosLista(dm->datos, dm->transacion, this);
    // COALESCE turns each missing bank part into an empty string so CCC is not NULL as a whole,
    // and TRIM drops the outer spaces left by empty parts.
    qryDatos->setSql("SELECT I.*, C.APEYNOM, C.NIF, C.CODIGOCLIENTE, TRIM(COALESCE(I.IBAN, '') || ' ' || "
                     "COALESCE(I.BANCO, '') || ' ' || COALESCE(I.SUCURSAL, '') || ' ' || COALESCE(I.CUENTA1, '') || "
                     "' ' || COALESCE(I.CUENTA2, '') || ' ' || COALESCE(I.CUENTA3, '')) AS CCC FROM INMUEBLES I "
                     "LEFT JOIN CLIENTES C ON I.CODCLIENTE = C.CODIGO WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD "
                     "ORDER BY I.CODIGOFINCA");
    // CODIGO is the property key that ImprimirClick reads from the current row.
    qryDatos->setCampoClave("CODIGO");
    grTabla = RejillaLectura(this, qryDatos);
    v->addWidget(grTabla);
    connect(btnCerrar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmPagosDia::ImprimirClick);
    // The search is limited to the current community; only on acceptance does campo hold the owner
    // code that is looked up in the grid.
    connect(btnBuscar, &QToolButton::clicked, this, [this] {
        QString campo = "CODIGO";
        bool ok = false;
        TfrmBuscaContri::DameCampo(campo, comunidad, ok);
        if (ok) IrAPropietario(campo.toInt());
    });
    connect(btnComunidad, &QToolButton::clicked, this, [this] {
        // Does nothing when the picker returns no code; otherwise the new community replaces the
        // grid's contents.
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) Proteger([&] { Abrir(*codigo); });
    });
}

void TfrmPagosDia::Abrir(int codigo) {
    comunidad = codigo;
    // Closed before rebinding, since the parameter changes only take effect on a fresh open.
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", codigo);
    qryDatos->open();
    pnComunidad->setText("COMUNIDAD: " + DameNombreComunidad(codigo));
    const QList<QPair<const char*, const char*>> vistas = {
        {"CODCLIENTE", "Codigo Propietario"}, {"APEYNOM", "Apellidos y nombre"}, {"DEPARTAMENTO", "Propiedad"},
        {"CCC", "Banco"}};
    // Every column is hidden first, then only these four are shown with their titles; this needs
    // the open query so that campos lists its fields.
    for (const QString& c : qryDatos->campos()) qryDatos->origen()->setVisible(c, false);
    for (const auto& [c, t] : vistas) {
        qryDatos->origen()->setVisible(c, true);
        qryDatos->origen()->setTitulo(c, T(t));
    }
}

bool TfrmPagosDia::IrAPropietario(int cliente) {
    // Loads every row first so numFilas covers the whole community before the scan.
    qryDatos->traerTodo();
    for (int i = 0; i < qryDatos->numFilas(); ++i) {
        qryDatos->irA(i);
        // Stops on the first match with that row current; an owner with properties in rows 3 and 7
        // lands on row 3.
        if (qryDatos->valor("CODCLIENTE").toInt() == cliente) return true;
    }
    return false;
}

void TfrmPagosDia::ImprimirClick() {
    // Nothing is printed while the grid is closed or has no current row.
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    const int finca = qryDatos->valor("CODIGO").toInt();
    Proteger([&] { ImprimirCertificado(comunidad, finca, this); });
}

void AbrirListadoPendientes() {
    TfrmListadoPendientes f;
    f.exec();
}

void AbrirResumenDeudas() {
    TfrmResumenDeudas f;
    f.exec();
}

void AbrirPagosDia() {
    // The entry's contract asked for the community.
    TfrmPagosDia f;
    // When Abrir fails under Proteger the window is never shown. A non-numeric current code
    // becomes 0 through toInt.
    if (!Proteger([&] { f.Abrir(CodigoComunidadActual.toInt()); })) return;
    f.exec();
}
