/*
 * Maintains the expense and income invoices of one community in a list window. The constructor
 * sets the list SQL, colours pending rows, computes the sums label on every open, builds the tabs
 * (detail, attachments, comments, chart), and routes the base bar's buttons and the menus to this
 * window's actions. AbrirComunidad sets Comunidad and opens the list; until it runs, Comunidad is
 * 0. Every row change or reopen refills the detail and the payments grid from GastoActual. The
 * actions work on the invoice under the cursor, and afterwards they refresh while keeping the
 * position. Filtering reopens the list with a fragment spliced into its SQL.
 */
#include "uGastos.h"
#include "FilaLista.h"
#include "VentanasContabilidad.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "PaginaDocumentacion.h"
#include "Permisos.h"
#include "ReglasGastos.h"
#include "defines.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uAltaGastos.h"
#include "uFiltro3.h"
#include "uListadoProveedor.h"
#include "uBuscaComu.h"
#include "umensajes.h"
#include "utiles.h"
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Converts a UTF-8 literal, so that accented texts display correctly.
QString T(const char* s) { return QString::fromUtf8(s); }

// The detail fields of the data page: each the trimmed columns of the current row joined by
// blanks (amounts in the region's format).
const QVector<CampoFactura>& kDetalle() {
    // A function-local static, built on the first call. The same vector is passed both when the
    // data page is created and in every mostrarDetalle, so both see the same fields in the same
    // order.
    static const QVector<CampoFactura> k = {
        {"Cuenta de Pago", {"ALIAS", "IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"}},
        {"Número Factura", {"NUMFACTURA"}},
        {"Base", {"EUROPRINCIPAL"}},
        {"Iva/Igic", {"EUROIVA"}},
        {"Irpf", {"EUROIRPF"}},
        {"Total", {"EUROIMPORTE"}},
        {"Número Archivo", {"CONTADOR_DOCUMENTO"}},
    };
    return k;
}

}  // namespace

TfrmGastos::TfrmGastos(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName("frmGastos");
    resize(1100, 700);
    FormTipo = ftMantenimiento;
    // The first SQL has no filter; abrirLista later puts a filter fragment between kLista and
    // kOrden.
    qryDatos->setSql(QString(SqlGastos::kLista) + SqlGastos::kOrden);
    qryDatos->setCampoClave("CODIGO");
    // Runs on each open of the list, including reopens after a filter or a refresh: it sets the
    // columns, sets the row colours and recomputes the sums.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        ColumnasListaFacturas(*o);
        // Unpaid and partly paid invoices in red on light blue.
        auto pendiente = [](const ModeloConsulta& m, int f) {
            // A row counts as pending whenever GastoPagado says its total (EUROIMPORTE) is not
            // covered by its paid amount (AEUROIMPORTE).
            return !GastoPagado(m.valor(f, "EUROIMPORTE").value<Money>(), m.valor(f, "AEUROIMPORTE").value<Money>());
        };
        o->colorFila = [pendiente](const ModeloConsulta& m, int f) { return pendiente(m, f) ? TextoPendiente() : QColor(); };
        o->fondoFila = [pendiente](const ModeloConsulta& m, int f) { return pendiente(m, f) ? FondoPendiente() : QColor(); };
        Proteger([this] {
            // The sums use only CODCOMUNIDAD, so the label covers all of the community's invoices
            // even while a filter narrows the list. COALESCE gives 0 when there are no rows, and
            // the label keeps its old text if no row is returned.
            Consulta s(dm->datos, dm->transacion,
                       "SELECT COALESCE(SUM(EUROIMPORTE), 0), COALESCE(SUM(AEUROIMPORTE), 0) FROM GASTOSINGRESOS "
                       "WHERE CODCOMUNIDAD = :C");
            s.bind("C", Comunidad);
            if (s.abrirPrimera())
                lbSumas->setText(QString("Importe: %1   Pagado: %2")
                                     .arg(FormatoRegion::importe(s.campo(0).asMoney()),
                                          FormatoRegion::importe(s.campo(1).asMoney())));
        });
    });

    lbComunidad = new QLabel(this);
    layoutPrincipal->insertWidget(0, lbComunidad);
    lbSumas = new QLabel(this);
    layoutPrincipal->addWidget(lbSumas);
    paginas = new QTabWidget(this);
    layoutPrincipal->addWidget(paginas);
    tsDatos = new QWidget(paginas);
    paginas->addTab(tsDatos, "Datos");
    const PaginaDatosFactura pagina = CrearPaginaDatosFactura(tsDatos, kDetalle());
    detalles = pagina.detalles;
    qryPagos = pagina.qryPagos;
    grPagos = pagina.grPagos;
    pgDocumentacion = new PaginaDocumentacion(T("Documentación adjunta a la factura"), QString(), paginas);
    paginas->addTab(pgDocumentacion, T("Documentación adjunta / Escaner"));
    auto* comentarios = new QWidget(paginas);
    paginas->addTab(comentarios, "Comentarios");
    mmComentarios = new QPlainTextEdit(comentarios);
    mmComentarios->setReadOnly(true);
    (new QVBoxLayout(comentarios))->addWidget(mmComentarios);
    tsGrafico = new QWidget(paginas);
    paginas->addTab(tsGrafico, T("Gráfico de gastos por cuenta"));
    grafico = new QChartView(tsGrafico);
    (new QVBoxLayout(tsGrafico))->addWidget(grafico);
    // The chart is rebuilt only when its tab becomes current, once per visit.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (paginas->widget(i) == tsGrafico) RellenarGrafico();
    });

    // Connected to both the row change and the open, so the detail and the payments follow the
    // cursor and are reset when the list is reopened; with no current row, GastoActual gives 0.
    auto detalle = [this] {
        mostrarDetalle();
        AbrirPagosFactura(qryPagos, GastoActual());
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, detalle);
    connect(qryDatos, &DatosLista::abierta, this, detalle);

    // The bar: the base window's buttons act through this window's rules.
    for (QToolButton* b : {binsert, btnModi, btnBorrar, dxBarLargeButton5, btnImprimir}) disconnect(b, nullptr, nullptr, nullptr);
    connect(binsert, &QToolButton::clicked, this, [this] { Nuevo(); });
    connect(btnModi, &QToolButton::clicked, this, [this] { Modificar(); });
    connect(btnBorrar, &QToolButton::clicked, this, [this] { Borrar(); });
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] { CambiarComunidad(); });
    connect(grTabla, &QTableView::doubleClicked, this, [this] { Modificar(); });
    pmPagos = new QMenu(this);
    pmPagos->addAction("Dar como pagado el registro actual", this, [this] { Pagar(); });
    pmPagos->addAction("Anular el pago al registro actual", this, [this] { AnularPago(); });
    pmPagos->addAction("Duplicar registro", this, [this] { Duplicar(); });
    pmPagos->addAction("Modificar registro", this, [this] { Modificar(); });
    pmPagos->addAction("Eliminar registro", this, [this] { Borrar(); });
    btnPagos = BotonBarra(menuBar1, "Pagos");
    connect(btnPagos, &QToolButton::clicked, this, [this] { pmPagos->popup(QCursor::pos()); });
    grTabla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTabla, &QWidget::customContextMenuRequested, this, [this] { pmPagos->popup(QCursor::pos()); });
    pmFiltro = new QMenu(this);
    pmFiltro->addAction("Activar Filtro de Busqueda", this, [this] { Filtrar(); });
    pmFiltro->addAction("Desactivar el Filtro", this, [this] { QuitarFiltro(); });
    // The filter button loses its existing connections in the same way and now only pops up the
    // filter menu.
    disconnect(dxBarLargeButton7, nullptr, nullptr, nullptr);
    connect(dxBarLargeButton7, &QToolButton::clicked, this, [this] { pmFiltro->popup(QCursor::pos()); });
    connect(BotonBarra(menuBar1, "Excel"), &QToolButton::clicked, this, [this] { ExportarExcel(); });
    connect(BotonBarra(menuBar1, "Duplicar"), &QToolButton::clicked, this, [this] { Duplicar(); });
    pmImprimir = new QMenu(this);
    auto* emitidas = pmImprimir->addAction("Listado de facturas emitidas y recibidas", this,
                                           [] { Entradas::AbrirListadoGastosIngresos(false); });
    // The entry is enabled only when its target reports disponible().
    emitidas->setEnabled(Entradas::AbrirListadoGastosIngresos.disponible());
    pmImprimir->addAction("Listado de facturas por proveedor", this, [] { AbrirListadoProveedor(false); });
    pmImprimir->addAction("Imprimir movimientos de cuentas")->setEnabled(false);
    connect(btnImprimir, &QToolButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
}

void TfrmGastos::FormShow() {
    // Campos is reset, so earlier entries do not carry over, and filled with the five searchable
    // columns before the base FormShow runs.
    Campos = TCampos{};
    Campos[0] = {"DESCRIPCION", "Descripcion"};
    Campos[1] = {"CUENTACONTABLE", "Cuenta Contable"};
    Campos[2] = {"TIPO", "Tipo"};
    Campos[3] = {"NUMFACTURA", T("Número factura")};
    Campos[4] = {"CONTADOR_DOCUMENTO", T("Número de archivo")};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
}

bool TfrmGastos::FormKeyDown(QKeyEvent* e) {
    // Keys of the window's own actions, only while "Borrar" can be used.
    if (btnBorrar->isEnabled()) {
        // A handled key returns true and goes no further; any other key, or any key while Borrar
        // is disabled, reaches the base window.
        switch (e->key()) {
        case Qt::Key_F2: Nuevo(); return true;
        case Qt::Key_F3: Modificar(); return true;
        case Qt::Key_F10: Borrar(); return true;
        case Qt::Key_F5: Duplicar(); return true;
        case Qt::Key_F6: btnBuscarClick(); return true;
        case Qt::Key_F7: CambiarComunidad(); return true;
        case Qt::Key_F8: Pagar(); return true;
        case Qt::Key_F9: Filtrar(); return true;
        default: break;
        }
    }
    return TwndMANTENIMIENTOSQL_NUEVO::FormKeyDown(e);
}

void TfrmGastos::abrirLista(const SqlConParametros& filtro) {
    // The list is closed before its SQL is replaced. CODCOMUNIDAD is always bound, then each
    // parameter of the filter. An empty filter gives kLista followed directly by kOrden, which is
    // the full list.
    qryDatos->close();
    qryDatos->setSql(QString(SqlGastos::kLista) + filtro.sql + SqlGastos::kOrden);
    qryDatos->bind("CODCOMUNIDAD", Comunidad);
    for (const auto& [n, v] : filtro.parametros) qryDatos->bind(n, v);
    qryDatos->open();
}

void TfrmGastos::Filtrar() {
    const SqlConParametros filtro = DameFiltroGastos(this);
    // The fragment comes from DameFiltroGastos whether or not the dialog was accepted, so closing
    // it still reopens the list with its settings.
    Proteger([&] { abrirLista(filtro); });
}

void TfrmGastos::QuitarFiltro() {
    Proteger([&] { abrirLista({}); });
}

void TfrmGastos::AbrirComunidad(int comunidad) {
    Comunidad = comunidad;
    abrirLista({});
    // The community's name goes into both the window title and the label, and the view returns to
    // the data tab.
    const QString nombre = DameNombreComunidad(comunidad);
    setWindowTitle(T(TextosGastos::kTituloVentana) + nombre);
    lbComunidad->setText(nombre);
    paginas->setCurrentWidget(tsDatos);
}

int TfrmGastos::GastoActual() const {
    // Returns 0 when the list is not open or has no current row; every action treats a code of 0
    // or less as "no invoice".
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

void TfrmGastos::refrescar() { Proteger([this] { qryDatos->refrescarConservandoPosicion(); }); }

void TfrmGastos::mostrarDetalle() {
    // Without a current invoice, the fields, the comments and the attachment folder are cleared
    // rather than left from the previous row.
    const bool hay = GastoActual() > 0;
    RellenarCamposFactura(detalles, kDetalle(), *qryDatos, hay);
    mmComentarios->setPlainText(hay ? qryDatos->valor("COMENTARIOS").toString() : QString());
    pgDocumentacion->setCarpeta(hay ? CarpetaGasto(GastoActual()) : QString());
    pgDocumentacion->Mostrar();
}

void TfrmGastos::preguntarPago(int codigo) {
    Consulta q(dm->datos, dm->transacion, "SELECT TIPO FROM GASTOSINGRESOS WHERE CODIGO = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) return;
    // TIPO is trimmed before it is compared, and the comparison decides whether the question
    // speaks of an income or of an expense. Without a row for the code, no question is asked.
    const bool ingreso = q.campo(0).asString().trimmed() == kTipoIngreso;
    if (MostrarMensaje(T(ingreso ? TextosGastos::kPagarIngreso : TextosGastos::kPagarGasto), tmConfirmacion,
                       bmSi | bmNo) == mrSi) {
        // The cursor is moved to the invoice first, because Pagar works on GastoActual.
        qryDatos->localizar(codigo);
        Pagar();
    }
}

void TfrmGastos::Nuevo() {
    edBuscar->clear();
    paginas->setCurrentWidget(tsDatos);
    int codigo = 0;
    // AbrirAltaGasto gives the new invoice's code through codigo. When it returns false, nothing
    // is refreshed.
    if (!AbrirAltaGasto(Comunidad, &codigo)) return;
    refrescar();
    // preguntarPago locates the new invoice by its code before paying, so the move to the first
    // row does not decide which invoice is paid.
    qryDatos->primero();
    preguntarPago(codigo);
}

void TfrmGastos::Modificar() {
    const int codigo = GastoActual();
    if (codigo <= 0) return;
    // A partly or fully paid invoice only triggers a notice here; the edit still opens.
    if (qryDatos->valor("AEUROIMPORTE").value<Money>() > Money())
        MostrarMensaje(T(TextosGastos::kImportesPagada), tmInformacion, bmOk);
    if (AbrirModificacionGasto(Comunidad, codigo)) {
        refrescar();
        // After an accepted edit, payment is offered only when nothing has been paid yet. The list
        // is refreshed again afterwards whatever the outcome.
        if (qryDatos->valor("AEUROIMPORTE").value<Money>().isZero()) preguntarPago(codigo);
    }
    refrescar();
}

void TfrmGastos::Borrar() {
    const int codigo = GastoActual();
    // The data tab is shown even when there is no invoice to delete.
    paginas->setCurrentWidget(tsDatos);
    if (codigo <= 0) return;
    if (!ComprobarPermiso(Permiso::EliminarGastos)) return;
    const bool hecho = ProtegerAccion([&] {
        const int consumo = ComprobarEliminarGasto(codigo);
        // When ComprobarEliminarGasto returns a count above 0, a different question text is
        // chosen.
        const QString pregunta = T(consumo > 0 ? TextosGastos::kEliminarConsumo : kPreguntaEliminar);
        if (MostrarMensaje(pregunta, tmConfirmacion, bmSi | bmNo) != mrSi) return;
        DatosGasto leido;
        leido.codigo = codigo;
        // The row is captured as it was read from the list, keyed by CODIGO, and handed to
        // EliminarGasto with the code.
        leido.leida = FilaLeidaDeLista(*qryDatos, "GASTOSINGRESOS", {"CODIGO"});
        EliminarGasto(leido);
    });
    if (hecho) refrescar();
}

void TfrmGastos::Pagar() {
    const int codigo = GastoActual();
    if (codigo <= 0) return;
    const Money total = qryDatos->valor("EUROIMPORTE").value<Money>();
    // An invoice that is already paid gets an error and nothing else happens. When the payment
    // entry is not available, the method returns without a message.
    if (GastoPagado(total, qryDatos->valor("AEUROIMPORTE").value<Money>())) {
        MostrarMensaje(T(TextosGastos::kYaPagado), tmError, bmOk);
        return;
    }
    if (!Entradas::DarPagoGasto.disponible()) return;
    bool aceptado = false;
    // aceptado stays false if the call fails inside Proteger, and then the list is not refreshed.
    Proteger([&] { aceptado = Entradas::DarPagoGasto(Comunidad, DameCuentaCobroComunidad(Comunidad), codigo, total); });
    if (aceptado) refrescar();
}

void TfrmGastos::AnularPago() {
    const int codigo = GastoActual();
    if (codigo <= 0) return;
    if (!ComprobarPermiso(Permiso::EliminarPagos)) return;
    const bool hecho = ProtegerAccion([&] {
        // The check runs inside ProtegerAccion before the user is asked.
        ComprobarAnularPago(codigo);
        if (MostrarMensaje(T(TextosGastos::kConfirmarAnular), tmConfirmacion, bmSi | bmNo) == mrSi)
            AnularPagoGasto(codigo);
    });
    if (hecho) refrescar();
}

void TfrmGastos::Duplicar() {
    const int codigo = GastoActual();
    if (codigo <= 0) return;
    if (MostrarMensaje(T(TextosGastos::kDuplicar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    int copia = 0;
    // If the duplication fails, the method returns before refreshing; otherwise the cursor moves
    // to the copy after the refresh.
    if (!ProtegerAccion([&] { copia = DuplicarGasto(codigo); })) return;
    refrescar();
    qryDatos->localizar(copia);
}

void TfrmGastos::CambiarComunidad() {
    // A cancelled search gives no code and leaves the window as it was.
    const std::optional<int> codigo = BuscarCodigoComunidad();
    if (!codigo) return;
    edBuscar->clear();
    Proteger([&] { AbrirComunidad(*codigo); });
}

void TfrmGastos::RellenarGrafico() {
    QVector<QPair<QString, double>> porciones;
    Proteger([&] {
        // Amounts are converted to double for the pie. If reading fails, the chart is still drawn
        // with the slices gathered so far.
        for (const auto& [cuenta, importe] : GastosPorCuenta(Comunidad)) porciones.append({cuenta, importe.toDouble()});
    });
    PonerTarta(grafico, T(TextosGastos::kTituloGrafico), porciones);
}

QString TfrmGastos::ExportarExcel() {
    // Returns an empty path when the list is not open. traerTodo runs first so that the export
    // covers every row of the query and not only those already loaded into the grid.
    if (!qryDatos->activo()) return {};
    qryDatos->traerTodo();
    return ExportarAExcel(*grTabla->model(), windowTitle());
}

void AbrirGastosComunidad() {
    // The entry either gives a window or null; with null, nothing is opened. The community comes
    // from CodigoComunidadActual.
    TfrmGastos* w = Entradas::AbrirGastos.ventana<TfrmGastos>([] { return new TfrmGastos; });
    if (!w) return;
    Proteger([&] { w->AbrirComunidad(CodigoComunidadActual.toInt()); });
}
