/*
 * Implements the contract browser: a grid of from/to filters, a service type, a state and a policy
 * number above two tabs, the result list and a pie chart of contracts per supplier. Filtro gathers
 * the widgets into a FiltroContratos, and Consultar turns that one filter into two statements
 * through ConsultaListadoContratos, one for the list and one for the chart. Opening, creating and
 * deleting a contract all end by re-querying or refreshing the list in place, so the grid shows
 * what is stored after each action. Columns, titles and the colouring of expired rows are set
 * again each time the list emits abierta.
 */
#include "uListadoContratos.h"
#include "FilaLista.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "VentanasContabilidad.h"
#include "defines.h"
#include "entradas_contabilidad.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaProveedor.h"
#include "uContratos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Turns UTF-8 literals (the texts with accents) into QString; plain ASCII labels are passed to the
// widgets directly.
QString T(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TfrmListadoContratos::TfrmListadoContratos(QWidget* parent) : QWidget(parent) {
    setObjectName("frmListadoContratos");
    setWindowTitle(T(TextosContratos::kTituloListado));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(T(TextosContratos::kCabeceraListado), this));
    auto* g = new QGridLayout;
    // Builds one from/to row: two upper-case edits in columns 1 and 3 with their labels, and a
    // "..." button for each in columns 4 and 5. The new edits are handed back through the
    // reference parameters, which is how the member pointers get set. With `comunidad` true the
    // button runs the community search on NOMBRE, otherwise the supplier search on EMPRESA.
    auto rango = [&](int fila, const char* desde, const char* hasta, QLineEdit*& a, QLineEdit*& b, bool comunidad) {
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        g->addWidget(new QLabel(desde, this), fila, 0);
        g->addWidget(a, fila, 1);
        g->addWidget(new QLabel(hasta, this), fila, 2);
        g->addWidget(b, fila, 3);
        for (QLineEdit* e : {a, b}) {
            e->setValidator(new ValidadorMayusculas(e));
            auto* boton = new QPushButton("...", this);
            g->addWidget(boton, fila, e == a ? 4 : 5);
            // Each button captures its own edit by value, so the "..." beside the "Hasta" box
            // fills that box and not the "Desde" one; the text is replaced only when the search
            // was accepted, and it is trimmed first.
            connect(boton, &QPushButton::clicked, this, [e, comunidad] {
                QString campo = comunidad ? "NOMBRE" : "EMPRESA";
                bool aceptado = false;
                comunidad ? BuscarComunidad(campo, aceptado) : BuscarProveedor(campo, aceptado);
                if (aceptado) e->setText(campo.trimmed());
            });
        }
    };
    rango(0, "Desde la comunidad", "Hasta la comunidad", edDesdeComunidad, edHastaComunidad, true);
    rango(1, "Desde el proveedor", "Hasta el proveedor", edDesdeProveedor, edHastaProveedor, false);
    edVence = new CampoFecha(this);
    edVence->setCalendarPopup(true);
    edVence->setDisplayFormat("dd/MM/yyyy");
    // The minimum date doubles as "no date": the blank special value text hides it, and Filtro
    // maps it back to a null QDate, so the due-date filter stays off until a real date is picked.
    edVence->setMinimumDate(QDate(1899, 12, 30));
    edVence->setSpecialValueText(" ");
    edVence->setDate(edVence->minimumDate());
    g->addWidget(new QLabel("Fecha vencimiento\r\nantes del dia", this), 2, 0);
    g->addWidget(edVence, 2, 1);
    cbTipo = new QComboBox(this);
    g->addWidget(new QLabel("Tipo de servicio", this), 2, 2);
    g->addWidget(cbTipo, 2, 3);
    cbEstado = new QComboBox(this);
    cbEstado->addItems({"Todos", "En Vigor", "Vencidos"});
    g->addWidget(new QLabel("Estado del contrato", this), 3, 0);
    g->addWidget(cbEstado, 3, 1);
    edPoliza = new QLineEdit(this);
    edPoliza->setValidator(new ValidadorMayusculas(edPoliza));
    g->addWidget(new QLabel(T("Número de póliza"), this), 3, 2);
    g->addWidget(edPoliza, 3, 3);
    l->addLayout(g);
    auto* botones = new QHBoxLayout;
    btnConsulta = new QPushButton("Realizar Consulta", this);
    btnLimpiar = new QPushButton("Limpiar Consulta", this);
    btnNuevo = new QPushButton("Nuevo Contrato", this);
    btnEliminar = new QPushButton("Eliminar Contrato", this);
    btnExportar = new QPushButton("Exportar Listado", this);
    for (QPushButton* b : {btnConsulta, btnLimpiar, btnNuevo, btnEliminar, btnExportar}) botones->addWidget(b);
    botones->addStretch();
    l->addLayout(botones);
    paginas = new QTabWidget(this);
    l->addWidget(paginas, 1);
    grContratos = new QTableView(paginas);
    grContratos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grContratos->setSelectionBehavior(QAbstractItemView::SelectRows);
    paginas->addTab(grContratos, T("Resultado de la búsqueda"));
    grafico = new QChartView(paginas);
    paginas->addTab(grafico, T("Estadísticas número de contratos por proveedor"));
    // The list runs on the shared connection and transaction of dm, and EnlazarRejilla binds it to
    // the read-only, whole-row-selecting grid.
    qryContratos = new DatosLista(dm->datos, dm->transacion, this);
    EnlazarRejilla(grContratos, qryContratos);
    // Runs on every opening of the list: only the seven listed fields stay visible, in that order,
    // each with its title.
    connect(qryContratos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryContratos->origen();
        const QList<QPair<const char*, const char*>> vistas = {
            {"COMUNIDAD_NOMBRE", "Comunidad"},  {"PROVEEDOR", "Proveedor"},
            {"TIPO_SERVICIO", "Tipo de Servicio"}, {"FECHA_ALTA", "Fecha Alta"},
            {"FECHA_VENCIMIENTO", "Fecha Vencimiento"}, {"FECHA_PRE_AVISO", "Fecha Preaviso"},
            {"TITULO", "Titulo"}};
        QStringList campos;
        for (const auto& v : vistas) campos << v.first;
        o->mostrarSolo(campos);
        for (const auto& [c, t] : vistas) o->setTitulo(c, T(t));
        // Expired contracts in red on light blue: the same rule as "Vencidos".
        o->colorFila = [](const ModeloConsulta& m, int f) {
            return ContratoVencido(m.valor(f, "FECHA_VENCIMIENTO").toDate()) ? TextoPendiente() : QColor();
        };
        o->fondoFila = [](const ModeloConsulta& m, int f) {
            return ContratoVencido(m.valor(f, "FECHA_VENCIMIENTO").toDate()) ? FondoPendiente() : QColor();
        };
    });
    // Filled once here so the service combo already holds its "all" entry (data 0) before the
    // first query is run.
    RellenarTipos();
    connect(btnConsulta, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { Limpiar(); });
    connect(btnNuevo, &QPushButton::clicked, this, [this] { Nuevo(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { Eliminar(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] {
        // The remaining rows are fetched into the list before the grid's model is exported, and
        // the window title is passed as the sheet's title.
        qryContratos->traerTodo();
        ExportarAExcel(*grContratos->model(), windowTitle());
    });
    connect(grContratos, &QTableView::doubleClicked, this, [this] { AbrirActual(); });
}

// Reloads the service types while keeping the user's choice by its text. The first item always has
// data 0, which Filtro passes on as "every type". If the previous text is no longer present (a
// type renamed or deleted) the combo falls back to that first item; if the query fails, the combo
// keeps whatever items were added before the error.
void TfrmListadoContratos::RellenarTipos() {
    const QString antes = cbTipo->currentText();
    cbTipo->clear();
    cbTipo->addItem(T(TextosContratos::kTodas), 0);
    Proteger([&] {
        auto q = dm->NuevaConsulta("SELECT CODIGO, DESCRIPCION FROM PROVEEDORES_SERVICIOS ORDER BY DESCRIPCION");
        q->open();
        while (q->next()) cbTipo->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    });
    const int i = cbTipo->findText(antes);
    cbTipo->setCurrentIndex(i < 0 ? 0 : i);
}

FiltroContratos TfrmListadoContratos::Filtro() const {
    FiltroContratos f;
    f.desdeComunidad = edDesdeComunidad->text();
    f.hastaComunidad = edHastaComunidad->text();
    f.desdeProveedor = edDesdeProveedor->text();
    f.hastaProveedor = edHastaProveedor->text();
    // Example: with the box left at 30/12/1899 venceAntes is a null QDate; with 15/03 picked it
    // carries that date.
    f.venceAntes = edVence->date() == edVence->minimumDate() ? QDate() : edVence->date();
    f.tipoServicio = cbTipo->currentData().toInt();
    // std::max keeps the index at 0 when the combo reports -1 (no current item), so the cast never
    // sees a negative value.
    f.estado = EstadoContrato(std::max(0, cbEstado->currentIndex()));
    f.poliza = edPoliza->text();
    return f;
}

// Service types are refreshed first so types created since the last query can be chosen. The same
// filter then yields two statements, each with its own parameter list: the list itself and, with
// the second argument true, the count per supplier. Chart slices take the trimmed name from column
// 0 and the count from column 1. If the list query throws, Proteger stops there and the chart
// keeps its previous slices.
void TfrmListadoContratos::Consultar() {
    RellenarTipos();
    const FiltroContratos f = Filtro();
    Proteger([&] {
        const ConsultaContratos c = ConsultaListadoContratos(f);
        qryContratos->close();
        qryContratos->setSql(c.sql);
        for (const auto& [n, v] : c.parametros) qryContratos->bind(n, v);
        qryContratos->open();
        const ConsultaContratos e = ConsultaListadoContratos(f, true);
        auto q = dm->NuevaConsulta(e.sql);
        for (const auto& [n, v] : e.parametros) q->bind(n, v);
        q->open();
        QVector<QPair<QString, double>> porciones;
        while (q->next()) porciones.append({q->campo(0).asString().trimmed(), double(q->campo(1).asInt())});
        PonerTarta(grafico, T(TextosContratos::kGrafico), porciones);
    });
}

// Clears every filter back to its empty state, including the no-date minimum, and queries again,
// so "Limpiar Consulta" ends up showing all contracts.
void TfrmListadoContratos::Limpiar() {
    for (QLineEdit* e : {edDesdeComunidad, edHastaComunidad, edDesdeProveedor, edHastaProveedor, edPoliza}) e->clear();
    edVence->setDate(edVence->minimumDate());
    cbTipo->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
    Consultar();
}

// 0 when the list is closed or has no current row; every caller treats a value of 0 or below as
// "nothing selected".
int TfrmListadoContratos::ContratoActual() const {
    return qryContratos->activo() && qryContratos->fila() >= 0 ? qryContratos->valor("CODIGO").toInt() : 0;
}

// The community name is put in the global NombreComunidadActual before the editor opens for the
// contract's own community. Afterwards the list is refreshed keeping its position and the same
// code is located again, in case the edit moved the row.
void TfrmListadoContratos::AbrirActual() {
    const int c = ContratoActual();
    if (c <= 0) return;
    NombreComunidadActual = qryContratos->valor("COMUNIDAD_NOMBRE").toString().trimmed();
    AbrirContratoComunidad(c, qryContratos->valor("CODCOMUNIDAD").toInt());
    Proteger([&] {
        qryContratos->refrescarConservandoPosicion();
        qryContratos->localizar(c);
    });
}

// The list is re-queried even when the dialog was cancelled; the new contract is located only when
// a non-empty code came back.
void TfrmListadoContratos::Nuevo() {
    const QString c = AbrirNuevoContrato();
    Consultar();
    if (!c.isEmpty()) qryContratos->localizar(c.toInt());
}

// The row is read with its key CODIGO as it stands in the list, so EliminarContrato can compare it
// with what is stored. Whatever ProtegerAccion reports, the list is refreshed afterwards.
void TfrmListadoContratos::Eliminar() {
    const int c = ContratoActual();
    if (c <= 0) return;
    if (MostrarMensaje(T(TextosContratos::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    const FilaLeida leida = FilaLeidaDeLista(*qryContratos, "CONTRATOS", {"CODIGO"});
    // Changed or deleted elsewhere: told, and the list shows what is stored now.
    ProtegerAccion([&] { EliminarContrato(leida); });
    Proteger([&] { qryContratos->refrescarConservandoPosicion(); });
}

// A null window means none could be obtained, and nothing is done. The current community is copied
// into both bounds only when both are empty, so a reused window keeps a range the user typed.
// Every call runs the query again.
void AbrirListadoContratosVentana() {
    auto* w = Entradas::AbrirListadoContratos.ventana<TfrmListadoContratos>([] { return new TfrmListadoContratos; });
    if (!w) return;
    if (w->edDesdeComunidad->text().trimmed().isEmpty() && w->edHastaComunidad->text().trimmed().isEmpty() &&
        CodigoComunidadActual.toInt() > 0) {
        const QString nombre = DameNombreComunidad(CodigoComunidadActual.toInt());
        w->edDesdeComunidad->setText(nombre);
        w->edHastaComunidad->setText(nombre);
    }
    w->Consultar();
}
